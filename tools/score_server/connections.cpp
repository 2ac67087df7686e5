/*
 * Tracks each open connection under a key that the library hands back as its socket context, and
 * runs one reaper thread that shuts down sockets whose request has run past the deadline.
 * StartWatch starts the reaper and StopWatch sets stopping and joins it. WatchConnection and
 * ForgetConnection bracket a connection's life. RequestDone and WaitingOnServer restart its clock
 * at each request boundary, and pause the deadline while the server itself is working. Every field
 * of the ConnectionWatch is read and written under its mutex.
 */
#include "connections.h"

#include <microhttpd.h>
#include <sys/socket.h>

#include "guard.h"

namespace glimmet::server {

namespace {

constexpr double CheckEverySeconds = 0.25;

// Reads back the key that WatchConnection returned. It gives 0 when the library has no info, and
// since keys start at 1, that never matches an entry.
uintptr_t KeyOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    return info != nullptr ? reinterpret_cast<uintptr_t>(info->socket_context) : 0;
}

// Shuts down every socket past its deadline. The lock is held while doing so, and a connection is
// forgotten under the same lock before the library closes its socket, so a shut-down never reaches a
// socket number that meanwhile belongs to another connection.
void CutLateOnes(ConnectionWatch& watch) {
    std::unique_lock lock(watch.mutex);
    while (!watch.stopping) {
        // Wakes every quarter second, or at once when StopWatch notifies. A spurious wake only
        // runs an extra pass.
        watch.wake.wait_for(lock, std::chrono::duration<double>(CheckEverySeconds));
        const double now = SteadySeconds();
        int cut = 0;
        std::string example;
        for (auto& [key, c] : watch.open) {
            // For example, with a 10 s deadline, a connection whose clock started at 100.0 is cut
            // on the first pass at or after 110.0.
            if (c.cut || c.waitingOnServer || c.fd < 0 || now - c.since < watch.deadlineSeconds) continue;
            // A shutdown, not a close: the library still owns the descriptor and closes it itself.
            // The cut flag keeps later passes from shutting it again.
            shutdown(c.fd, SHUT_RDWR);
            c.cut = true;
            cut++;
            example = c.address;
        }
        // Writes one line per pass, naming only the last address cut, so a burst of slow clients
        // gives one line.
        if (cut > 0 && watch.log)
            watch.log("cut " + std::to_string(cut) + " connection(s) past the request deadline, e.g. from " +
                      example);
    }
}

} // namespace

void StartWatch(ConnectionWatch& watch, unsigned deadlineSeconds,
                std::function<void(const std::string&)> log) {
    watch.deadlineSeconds = deadlineSeconds;
    watch.log = std::move(log);
    // The reaper holds a reference, so watch has to outlive StopWatch.
    watch.reaper = std::thread(CutLateOnes, std::ref(watch));
}

void StopWatch(ConnectionWatch& watch) {
    {
        std::lock_guard lock(watch.mutex);
        watch.stopping = true;
    }
    watch.wake.notify_all();
    // The joinable check lets StopWatch run even when no reaper was started.
    if (watch.reaper.joinable()) watch.reaper.join();
}

void* WatchConnection(ConnectionWatch& watch, int fd, const std::string& address) {
    std::lock_guard lock(watch.mutex);
    // Keys count up and are not reused, so a key kept by a finished connection cannot match a
    // later one.
    const uintptr_t key = watch.next++;
    watch.open[key] = Watched{fd, address, SteadySeconds(), false, false};
    return reinterpret_cast<void*>(key);
}

void ForgetConnection(ConnectionWatch& watch, void* key) {
    std::lock_guard lock(watch.mutex);
    watch.open.erase(reinterpret_cast<uintptr_t>(key));
}

void RequestDone(ConnectionWatch& watch, MHD_Connection* connection) {
    const uintptr_t key = KeyOf(connection);
    std::lock_guard lock(watch.mutex);
    auto found = watch.open.find(key);
    // A connection not in the table is ignored.
    if (found != watch.open.end()) found->second.since = SteadySeconds();
}

void WaitingOnServer(ConnectionWatch& watch, MHD_Connection* connection, bool waiting) {
    const uintptr_t key = KeyOf(connection);
    std::lock_guard lock(watch.mutex);
    auto found = watch.open.find(key);
    if (found == watch.open.end()) return;
    found->second.waitingOnServer = waiting;
    found->second.since = SteadySeconds(); // the reply is due from now on
}

} // namespace glimmet::server
