#pragma once
// TCP connections (POSIX sockets) for the HTTP client: resolve, connect, send bytes, read lines until
// the peer closes. Nothing blocks for ever: connecting is bounded by its time-out, every wait for
// data by the read time-out, and the whole exchange by a total time-out counted from the connect.
// Host-name resolution uses the system resolver, which bounds itself (resolv.conf). The bytes
// received are capped too: past the cap the stream ends, so a peer that never stops sending cannot
// exhaust memory.
//
// With TLS (platform/tls.h) the same bytes travel inside TLS records, after a handshake that checks the
// server's certificate; a refused certificate ends the connection before anything is sent.
//
// Received text is one character per byte. A line is the bytes up to LF; CR bytes are dropped; a NUL
// byte ends the line too (the next line starts after it).

#include <string>

// GnuTLS's session and credentials, kept opaque here.
struct gnutls_session_int;
struct gnutls_certificate_credentials_st;

namespace glimmet {

struct TcpStream {
    int fd = -1;
    std::string pending; // received bytes not yet read
    bool ended = false;  // nothing more will come: peer closed, timed out or failed
    bool timedOut = false;
    bool capped = false;    // ended because maxBytes were received
    long long received = 0; // bytes received so far
    long long maxBytes = 0; // the cap on received bytes
    int readTimeoutMs = 0;
    long long deadlineMs = 0;          // on the steady clock
    gnutls_session_int* tls = nullptr; // set while the bytes travel inside TLS
    gnutls_certificate_credentials_st* tlsTrust = nullptr;
    std::string failure; // why TLS refused the server ("" when it did not)
};

// Milliseconds on the monotonic clock, which the time-outs count on whatever the game's clock does.
long long SteadyMs();

// Connects to the first address of host that accepts, on port. False when the host does not resolve,
// every address refuses (a closed port fails at once) or the time-out passes. With secure, the
// connection then runs the TLS handshake for host, bounded as reading is; false when it fails.
bool TcpConnect(TcpStream& stream, const std::string& host, int port, int connectTimeoutMs, int readTimeoutMs,
                int totalTimeoutMs = 60000, long long maxBytes = 1 << 20, bool secure = false);
// Waits until the socket can be written (or read), within the read time-out and the whole exchange's.
bool TcpWait(const TcpStream& stream, bool write);
bool TcpSend(TcpStream& stream, const std::string& bytes);
bool TcpAtEnd(TcpStream& stream);           // waits for data when none is pending
std::string TcpReadLine(TcpStream& stream); // "" at the end
void TcpClose(TcpStream& stream);

} // namespace glimmet
