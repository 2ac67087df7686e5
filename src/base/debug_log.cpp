/*
 * Keeps one writer open on Debug.txt; OpenLog closes any earlier one first, so reopening truncates
 * the file again.
 */
#include "base/debug_log.h"

namespace glimmet {

TextWriter LogFile;

bool OpenLog() {
    CloseTextWriter(LogFile);
    LogFile = OpenTextWriter("Debug.txt");
    return LogFile.file != nullptr;
}

void LogLine(const std::string& text) {
    WriteTextLine(LogFile, text);
}

void CloseLog() {
    CloseTextWriter(LogFile);
}

} // namespace glimmet
