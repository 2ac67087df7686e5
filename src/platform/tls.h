#pragma once
// TLS over a connected TcpStream (GnuTLS), for the net layer: a handshake that checks the peer's
// certificate against the system's trusted authorities (and the file named by SSL_CERT_FILE, when
// set) and against the host name, then records sent and received in place of plain bytes. Every wait
// is bounded by the stream's time-outs, as for plain bytes.

#include <string>

namespace glimmet {

struct TcpStream;

// Runs the handshake on a connected stream; false, with the reason in stream.failure, when it fails
// or the certificate is refused. Nothing of the caller's is sent before it succeeds.
bool TlsHandshake(TcpStream& stream, const std::string& host);
// Like recv and send: bytes moved, 0 at the end of the stream, -1 on failure, -2 when the socket
// must be waited on first (the direction in TlsWantsWrite).
long TlsReceive(TcpStream& stream, char* buffer, unsigned long size);
long TlsSend(TcpStream& stream, const char* bytes, unsigned long size);
bool TlsPending(const TcpStream& stream); // received bytes already decrypted and waiting
bool TlsWantsWrite(const TcpStream& stream);
void TlsEnd(TcpStream& stream); // frees the session; the socket stays the stream's

} // namespace glimmet
