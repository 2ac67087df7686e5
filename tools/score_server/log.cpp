/*
 * Writes the log through one writer thread. LogLine stamps each line and queues it under the
 * mutex. WriteLines wakes every 50 ms or at 256 queued lines, joins the queue into one batch and
 * writes it outside the lock. ReopenLog and StopLog only set flags that the writer acts on at its
 * next wake. LogSafe shares no state with the writer: it only cleans text for a single log line.
 */
#include "log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace glimmet::server {

namespace {

// Once this many lines wait, further lines only raise the dropped count.
constexpr size_t QueuedLines = 10000;
// The writer wakes on its own this often, or sooner when this many lines wait: one write for many
// lines, and no wake-up of another thread for every request.
constexpr auto WriteEvery = std::chrono::milliseconds(50);
constexpr size_t WakeAtLines = 256;

int OpenForAppend(const std::string& path) {
    // The 0640 mode applies only when the file is created. O_CLOEXEC keeps the descriptor out of
    // child processes.
    return open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
}

void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t written = write(fd, text.data() + done, text.size() - done);
        // An interrupted write is retried; any other error or a zero-byte write abandons the rest
        // of the batch.
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return; // a full disk loses log lines, never requests
        done += static_cast<size_t>(written);
    }
}

std::string Stamp() {
    timespec now{};
    // Uses wall-clock time in UTC with milliseconds; for example, tv_nsec 123456789 gives ".123Z".
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    char millis[24];
    std::snprintf(millis, sizeof millis, ".%03ldZ", now.tv_nsec / 1000000);
    return std::string(text) + millis;
}

void WriteLines(Log& log) {
    std::unique_lock lock(log.mutex);
    for (;;) {
        // On timeout it returns as well, so a pass runs every 50 ms whether or not the predicate
        // holds.
        log.wake.wait_for(lock, WriteEvery,
                          [&] { return log.stopping || log.reopen || log.lines.size() >= WakeAtLines; });
        if (log.reopen) {
            log.reopen = false;
            int fresh = OpenForAppend(log.path);
            if (fresh >= 0) { // when the new file cannot be made, the old one goes on
                close(log.fd);
                log.fd = fresh;
            }
        }
        std::string batch;
        // The drop notice goes ahead of the lines queued since, so it marks where lines went
        // missing.
        if (log.dropped > 0) {
            batch =
                Stamp() + " log: " + std::to_string(log.dropped) + " lines dropped, the writer fell behind\n";
            log.dropped = 0;
        }
        while (!log.lines.empty()) {
            batch += log.lines.front();
            log.lines.pop_front();
        }
        // Returns only when stopping is set and a pass finds nothing to write, so lines queued
        // before StopLog are still written.
        if (batch.empty() && log.stopping) return;
        const int fd = log.fd;
        lock.unlock(); // the write may be slow: the queue stays open meanwhile
        WriteAll(fd, batch);
        lock.lock();
    }
}

} // namespace

bool StartLog(Log& log, const std::string& path, std::string& error) {
    log.path = path;
    log.fd = OpenForAppend(path);
    if (log.fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    log.writer = std::thread(WriteLines, std::ref(log));
    return true;
}

void StopLog(Log& log) {
    // A log that was never started has nothing to stop or close.
    if (!log.writer.joinable()) return;
    {
        std::lock_guard lock(log.mutex);
        log.stopping = true;
    }
    log.wake.notify_one();
    log.writer.join();
    close(log.fd);
    log.fd = -1;
}

void LogLine(Log& log, const std::string& text) {
    std::string line = Stamp() + " " + text + "\n";
    size_t waiting = 0;
    {
        std::lock_guard lock(log.mutex);
        if (log.lines.size() >= QueuedLines) {
            log.dropped++;
            return;
        }
        log.lines.push_back(std::move(line));
        waiting = log.lines.size();
    }
    // Notifies only when the queue reaches exactly 256, giving one wake per filling. Smaller
    // queues wait for the 50 ms timer.
    if (waiting == WakeAtLines) log.wake.notify_one();
}

void ReopenLog(Log& log) {
    {
        std::lock_guard lock(log.mutex);
        log.reopen = true;
    }
    log.wake.notify_one();
}

std::string LogSafe(const std::string& text, size_t limit) {
    std::string shown;
    for (size_t i = 0; i < text.size() && shown.size() < limit;) {
        // For example, "id=0123456789abcdef0123" becomes "id=[payload]". Letters a to f count as
        // hex digits, so long words made only of them are replaced too.
        size_t run = i;
        while (run < text.size() && std::isxdigit(static_cast<unsigned char>(text[run]))) run++;
        if (run - i >= 16) {
            shown += "[payload]";
            i = run;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        // Replaces bytes below 32, and DEL, with "?". Bytes of 128 and above pass through
        // unchanged.
        shown += c < 32 || c == 127 ? '?' : static_cast<char>(c);
    }
    // Adds "..." only when the limit stopped the loop and the text was longer than what is shown.
    return shown.size() < text.size() && shown.size() >= limit ? shown + "..." : shown;
}

} // namespace glimmet::server
