#pragma once
// Running a piece of a test as a user without privileges, so that file permissions apply.

#include <functional>
#include <string>

namespace glimmet::test {

// Runs work as the unprivileged user nobody in a child process when the tests run as root (root reads
// and writes whatever the permissions say), else in this process. Returns work's result, or -1 when
// the child could not drop its privileges. The child ends without running this process's exit code.
int RunUnprivileged(const std::function<int()>& work);

// RunUnprivileged with the folder closed to new files (it can still be read and entered, and files
// in it written in place), then opened to its owner again: a folder no file can be saved into.
int RunInReadOnlyFolder(const std::string& folder, const std::function<int()>& work);

} // namespace glimmet::test
