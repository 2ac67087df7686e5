/*
 * Runs the tool through the shell with both output streams sent to tool_output.txt in the current
 * folder, then reads that file back.
 */
#include "support/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/temp_dir.h"

namespace glimmet::test {

std::string RunTool(const std::string& tool, const std::string& args) {
    std::string cmd = std::string(GLIMMET_TOOLS_DIR) + "/" + tool + " " + args + " > tool_output.txt 2>&1";
    int status = std::system(cmd.c_str());
    return std::to_string(WEXITSTATUS(status)) + ":" + ReadBytes("tool_output.txt");
}

} // namespace glimmet::test
