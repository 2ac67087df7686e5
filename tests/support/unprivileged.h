#pragma once
// Running a piece of a test as a user without privileges, so that file permissions apply.

#include <functional>

namespace glimmet::test {

// Runs work as the unprivileged user nobody in a child process when the tests run as root (root reads
// and writes whatever the permissions say), else in this process. Returns work's result, or -1 when
// the child could not drop its privileges. The child ends without running this process's exit code.
int RunUnprivileged(const std::function<int()>& work);

} // namespace glimmet::test
