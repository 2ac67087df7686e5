#pragma once
// Runs one of the build's tools in the current folder, for the tools' own tests.

#include <string>

namespace glimmet::test {

// The tool (a program of the tools folder) run with these arguments: its exit code, a colon, and what
// it wrote to standard output and standard error.
std::string RunTool(const std::string& tool, const std::string& args);

} // namespace glimmet::test
