/*
 * TCP streams over non-blocking POSIX sockets, with TLS helpers taking over the byte transfer when
 * `tls` is set. TcpConnect resets the stream, resolves the host and tries each address in turn
 * within the connect time-out, then optionally runs the handshake. TcpSend loops over SendSome,
 * waiting whenever nothing could be sent. Reading goes through Fill, which appends at most 4096
 * bytes to `pending` and sets the end flags. TcpReadLine and TcpAtEnd only consume `pending`.
 * Every wait uses WaitFor, bounded by the smaller of the read time-out and what is left before
 * `deadlineMs`.
 */
#include "platform/net.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/tls.h"

namespace glimmet {

long long SteadyMs() {
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

namespace {

// Waits until fd is ready for events, at most timeoutMs; true when it is.
bool WaitFor(int fd, short events, long long timeoutMs) {
    // The end point is fixed once, so retries after EINTR only use the time that is left instead
    // of restarting the wait. A negative time-out becomes 0, a single poll that does not block.
    long long until = SteadyMs() + std::max(0LL, timeoutMs);
    while (true) {
        pollfd p{fd, events, 0};
        long long left = std::max(0LL, until - SteadyMs());
        // The wait is capped at 2^30 ms so the value fits poll's int argument.
        int n = poll(&p, 1, static_cast<int>(std::min(left, 1LL << 30)));
        if (n > 0) return true;
        if (n == 0 || errno != EINTR) return false;
    }
}

// The shorter of the read time-out and what is left of the whole exchange.
long long WaitBudget(const TcpStream& stream) {
    // Once the deadline has passed this is negative, and WaitFor turns it into a poll that does
    // not block. Example: read time-out 5000 with 1200 ms left before the deadline waits at most
    // 1200.
    return std::min<long long>(stream.readTimeoutMs, stream.deadlineMs - SteadyMs());
}

bool ConnectOne(const addrinfo& address, long long until, int& fd) {
    // Non-blocking, so connect returns EINPROGRESS and the wait for it stays bounded.
    fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return false;
    if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return true;
    if (errno == EINPROGRESS && WaitFor(fd, POLLOUT, until - SteadyMs())) {
        int error = 0;
        socklen_t size = sizeof error;
        // Writability alone does not mean success; SO_ERROR holds the outcome of the pending
        // connect.
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0) return true;
    }
    close(fd);
    fd = -1;
    return false;
}

// Like recv: bytes read, 0 at the end, -1 on failure, -2 when nothing has arrived yet.
long Receive(TcpStream& stream, char* buffer, size_t room) {
    if (stream.tls != nullptr) return TlsReceive(stream, buffer, room);
    ssize_t n;
    do n = recv(stream.fd, buffer, room, 0);
    while (n < 0 && errno == EINTR);
    // -2 lets Fill return without ending the stream; the reader loops and waits again.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -2;
    return n < 0 ? -1 : static_cast<long>(n);
}

long SendSome(TcpStream& stream, const char* bytes, size_t size) {
    if (stream.tls != nullptr) return TlsSend(stream, bytes, size);
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error instead of a SIGPIPE signal. EINTR is
    // reported as -2 too, so TcpSend waits and then retries.
    ssize_t n = send(stream.fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return -2;
    return n < 0 ? -1 : static_cast<long>(n);
}

// Reads what has arrived, waiting for it within the budget; marks the end on close, failure or time-out.
void Fill(TcpStream& stream) {
    if (stream.ended) return;
    if (stream.fd < 0) {
        stream.ended = true;
        return;
    }
    if (stream.received >= stream.maxBytes) {
        stream.ended = true;
        stream.capped = true;
        return;
    }
    // Bytes TLS has already decrypted are not on the socket any more: no wait for them.
    if (!TlsPending(stream) && !TcpWait(stream, false)) {
        stream.ended = true;
        stream.timedOut = true;
        return;
    }
    char buffer[4096];
    // Room is cut so `received` never passes `maxBytes`: with a cap of 10000 and 9000 received, at
    // most 1000 bytes are read.
    size_t room = static_cast<size_t>(std::min<long long>(sizeof buffer, stream.maxBytes - stream.received));
    long n = Receive(stream, buffer, room);
    if (n > 0) {
        stream.pending.append(buffer, static_cast<size_t>(n));
        stream.received += n;
    } else if (n != -2) {
        // 0 (the peer closed) or -1 (failure) both end the stream.
        stream.ended = true;
    }
}

} // namespace

bool TcpWait(const TcpStream& stream, bool write) {
    return WaitFor(stream.fd, write ? POLLOUT : POLLIN, WaitBudget(stream));
}

bool TcpConnect(TcpStream& stream, const std::string& host, int port, int connectTimeoutMs, int readTimeoutMs,
                int totalTimeoutMs, long long maxBytes, bool secure) {
    TcpClose(stream);
    // The stream is reset before any check, so a refused host or port leaves a closed, ended
    // stream.
    stream = TcpStream{};
    stream.readTimeoutMs = std::max(0, readTimeoutMs);
    stream.maxBytes = std::max(0LL, maxBytes);
    long long start = SteadyMs();
    stream.deadlineMs = start + std::max(0, totalTimeoutMs);
    if (host.empty() || port <= 0 || port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return false;
    long long until = start + std::max(0, connectTimeoutMs);
    bool connected = false;
    // Each address may wait until the same `until`, so one slow address can use up the whole
    // connect budget.
    for (addrinfo* a = found; a != nullptr && !connected && SteadyMs() < until; a = a->ai_next)
        connected = ConnectOne(*a, until, stream.fd);
    freeaddrinfo(found);
    if (connected && secure && !TlsHandshake(stream, host)) {
        TcpClose(stream);
        return false;
    }
    return connected;
}

bool TcpSend(TcpStream& stream, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (stream.fd < 0) return false;
        long n = SendSome(stream, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n == -2) {
            // TLS may need to read before it can write again.
            const bool write = stream.tls == nullptr || TlsWantsWrite(stream);
            if (!TcpWait(stream, write)) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool TcpAtEnd(TcpStream& stream) {
    // Pending bytes answer at once; a wait happens only when nothing is buffered.
    if (stream.pending.empty()) Fill(stream);
    return stream.pending.empty() && stream.ended;
}

std::string TcpReadLine(TcpStream& stream) {
    size_t scanned = 0;
    while (true) {
        // The two-byte length keeps the NUL; a plain literal would stop at it.
        size_t end = stream.pending.find_first_of(std::string("\n\0", 2), scanned);
        // At the end the remaining bytes are returned without a terminator, giving "" once nothing
        // is left.
        if (end != std::string::npos || stream.ended) {
            std::string line = stream.pending.substr(0, end);
            stream.pending.erase(0, end == std::string::npos ? end : end + 1);
            std::erase(line, '\r');
            return line;
        }
        // Bytes already scanned are not searched again after the next Fill.
        scanned = stream.pending.size();
        Fill(stream);
    }
}

void TcpClose(TcpStream& stream) {
    TlsEnd(stream);
    if (stream.fd >= 0) close(stream.fd);
    stream.fd = -1;
    // Marking the stream ended makes later reads return at once, without touching the closed
    // descriptor.
    stream.ended = true;
    stream.pending.clear();
}

} // namespace glimmet
