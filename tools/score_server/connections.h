#pragma once
// The deadline for slow senders: a connection has S seconds from its start (or from the end of its
// previous request) to send a whole request and take its answer. The library's own time-out only
// counts silence, so a client sending one byte every few seconds would hold its connection for ever;
// a thread of ours shuts down the sockets that run over, and the library then closes them. A
// connection waiting on a password hash or a write is waiting on us, not on its client, and is left
// alone.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

struct MHD_Connection;

namespace glimmet::server {

struct Watched {
    int fd = -1;
    std::string address;
    double since = 0;
    bool waitingOnServer = false;
    bool cut = false;
};

struct ConnectionWatch {
    std::mutex mutex;
    std::condition_variable wake;
    std::map<uintptr_t, Watched> open;
    uintptr_t next = 1;
    double deadlineSeconds = 10;
    bool stopping = false;
    std::function<void(const std::string&)> log;
    std::thread reaper;
};

void StartWatch(ConnectionWatch& watch, unsigned deadlineSeconds,
                std::function<void(const std::string&)> log);
void StopWatch(ConnectionWatch& watch);

// A new connection: the key to keep as its socket context.
void* WatchConnection(ConnectionWatch& watch, int fd, const std::string& address);
void ForgetConnection(ConnectionWatch& watch, void* key);
// A request answered: the next one's time starts now.
void RequestDone(ConnectionWatch& watch, MHD_Connection* connection);
void WaitingOnServer(ConnectionWatch& watch, MHD_Connection* connection, bool waiting);

} // namespace glimmet::server
