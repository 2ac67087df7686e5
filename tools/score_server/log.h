#pragma once
// The server's log: lines handed to a thread of its own that writes them to a file, so that a request
// never waits on a disk, a full pipe or a slow terminal. The file is opened for appending and opened
// again on request (SIGHUP), so that it can be rotated. When the writer falls behind by more than
// QueuedLines, further lines are counted and dropped instead of queued, and the count is written.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace glimmet::server {

struct Log {
    std::string path;
    int fd = -1;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> lines;
    long dropped = 0;
    bool reopen = false;
    bool stopping = false;
    std::thread writer;
};

// Opens path for appending and starts the writer; false with a reason when the file cannot be opened.
bool StartLog(Log& log, const std::string& path, std::string& error);
// Writes what is queued, then stops the writer and closes the file.
void StopLog(Log& log);
// Queues one line, with the time in front; never waits for the file.
void LogLine(Log& log, const std::string& text);
// Asks the writer to open the file again by its name before the next line.
void ReopenLog(Log& log);

// Text made safe for one line of the log: control characters shown as "?", at most `limit` bytes,
// and every run of 16 or more hex digits (a scrambled payload) replaced by "[payload]".
std::string LogSafe(const std::string& text, size_t limit);

} // namespace glimmet::server
