#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

namespace glimmet::test {

// Binding port 0 lets the system pick a free port, which getsockname reports; the socket is closed
// again so the port is free, and 0 comes back if either call fails.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

int ConnectFrom(int port, const std::string& from, int waitSeconds) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in source{}, target{};
    source.sin_family = target.sin_family = AF_INET;
    inet_pton(AF_INET, from.c_str(), &source.sin_addr);
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    target.sin_port = htons(static_cast<uint16_t>(port));
    // The receive time-out makes recv, and with it ReadAll, give up after waitSeconds without
    // data.
    timeval wait{waitSeconds, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[8192];
    ssize_t got = 0;
    while ((got = recv(fd, buffer, sizeof buffer, 0)) > 0) text.append(buffer, static_cast<size_t>(got));
    return text;
}

Listener::Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // After a failed bind or listen, port stays 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(fd, 64) != 0) return;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
}

Listener::~Listener() {
    close(fd);
}

std::string ReadRequest(int connection) {
    std::string request;
    size_t wanted = std::string::npos;
    char buffer[4096];
    while (request.size() < wanted) {
        ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        size_t headersEnd = request.find("\n\n");
        if (wanted == std::string::npos && headersEnd != std::string::npos) {
            size_t length = 0;
            size_t at = request.find("\nContent-Length: ");
            if (at != std::string::npos && at < headersEnd)
                length = std::strtoul(request.c_str() + at + 17, nullptr, 10);
            // Headers, their "\n\n", the body and its CR LF: "\n\n" at 100 with a Content-Length
            // of 5 gives 100 + 2 + 5 + 2 = 109 bytes.
            wanted = headersEnd + 2 + length + 2;
        }
    }
    return request;
}

// thread_ is declared last, so Run starts only after listener_, answer_ and the other members are
// built.
LoopbackServer::LoopbackServer(std::function<std::string(const std::string&)> answer)
    : answer_(std::move(answer)), thread_([this] { Run(); }) {}

LoopbackServer::~LoopbackServer() {
    // Run looks at stop_ at least every 20 ms through its poll time-out, so join returns soon.
    stop_ = true;
    thread_.join();
}

std::vector<std::string> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void LoopbackServer::Run() {
    while (!stop_) {
        pollfd p{listener_.fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        int connection = accept(listener_.fd, nullptr, nullptr);
        if (connection < 0) continue;
        std::string request = ReadRequest(connection);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request);
        }
        std::string reply = answer_(request);
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE.
        send(connection, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(connection);
    }
}

std::string RequestLine(const std::string& request) {
    return request.substr(0, request.find('\n'));
}

} // namespace glimmet::test
