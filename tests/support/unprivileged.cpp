/*
 * Forks a child that drops to the user nobody when running as root, so permission checks apply to
 * the work; the result comes back through the exit status.
 */
#include "support/unprivileged.h"

#include <filesystem>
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
        // Masking keeps the result below 255, which the parent reads as failed dropping; 300 gives
        // 44.
        _exit(work() & 127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

int RunInReadOnlyFolder(const std::string& folder, const std::function<int()>& work) {
    namespace fs = std::filesystem;
    // Read and search for everyone, write for no one.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    int result = RunUnprivileged(work);
    fs::permissions(folder, fs::perms::owner_all);
    return result;
}

} // namespace glimmet::test
