#include "support/unprivileged.h"

#include <sys/wait.h>
#include <unistd.h>

namespace glimmet::test {

int RunUnprivileged(const std::function<int()>& work) {
    if (geteuid() != 0) return work();
    const uid_t nobody = 65534;
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(255);
        _exit(work() & 127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

} // namespace glimmet::test
