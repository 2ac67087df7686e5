#include "platform/tls.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <gnutls/gnutls.h>
#include <poll.h>

#include "platform/net.h"

namespace glimmet {

namespace {

bool IsAddressLiteral(const std::string& host) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

// The first problem a refused certificate has, in the player's words.
std::string CertificateProblem(unsigned status) {
    if ((status & GNUTLS_CERT_UNEXPECTED_OWNER) != 0) return "certificate is for another name";
    if ((status & GNUTLS_CERT_EXPIRED) != 0) return "certificate expired";
    if ((status & GNUTLS_CERT_NOT_ACTIVATED) != 0) return "certificate not valid yet";
    if ((status & GNUTLS_CERT_REVOKED) != 0) return "certificate revoked";
    if ((status & GNUTLS_CERT_SIGNER_NOT_FOUND) != 0) return "certificate from an unknown authority";
    return "certificate not trusted";
}

// The trusted authorities: the system's, and those of the file SSL_CERT_FILE names (a private or test
// authority), as other programs read that variable.
bool LoadTrust(TcpStream& stream) {
    if (gnutls_certificate_allocate_credentials(&stream.tlsTrust) < 0) return false;
    gnutls_certificate_set_x509_system_trust(stream.tlsTrust);
    const char* file = std::getenv("SSL_CERT_FILE");
    if (file != nullptr && *file != '\0')
        gnutls_certificate_set_x509_trust_file(stream.tlsTrust, file, GNUTLS_X509_FMT_PEM);
    return true;
}

bool StartSession(TcpStream& stream, const std::string& host) {
    if (gnutls_init(&stream.tls, GNUTLS_CLIENT | GNUTLS_NONBLOCK) < 0) {
        stream.tls = nullptr;
        return false;
    }
    gnutls_set_default_priority(stream.tls);
    gnutls_credentials_set(stream.tls, GNUTLS_CRD_CERTIFICATE, stream.tlsTrust);
    // A name goes out for the server to choose its certificate; an address is checked but never sent.
    if (!IsAddressLiteral(host))
        gnutls_server_name_set(stream.tls, GNUTLS_NAME_DNS, host.data(), host.size());
    gnutls_session_set_verify_cert(stream.tls, host.c_str(), 0);
    gnutls_transport_set_int(stream.tls, stream.fd);
    return true;
}

long Moved(ssize_t result) {
    if (result >= 0) return static_cast<long>(result);
    if (result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED) return -2;
    // A peer that closes without saying so ends the stream as a plain close does: the response is
    // read whole only when the server closes, and a cut one is caught by its own checks.
    if (result == GNUTLS_E_PREMATURE_TERMINATION) return 0;
    return -1;
}

} // namespace

bool TlsHandshake(TcpStream& stream, const std::string& host) {
    if (!LoadTrust(stream) || !StartSession(stream, host)) {
        stream.failure = "TLS could not start";
        return false;
    }
    while (true) {
        int result = gnutls_handshake(stream.tls);
        if (result == GNUTLS_E_SUCCESS) return true;
        if (result == GNUTLS_E_AGAIN || result == GNUTLS_E_INTERRUPTED) {
            if (!TcpWait(stream, TlsWantsWrite(stream))) return false; // out of time: not reached
            continue;
        }
        if (gnutls_error_is_fatal(result) == 0) continue;
        if (result == GNUTLS_E_CERTIFICATE_VERIFICATION_ERROR)
            stream.failure = CertificateProblem(gnutls_session_get_verify_cert_status(stream.tls));
        else
            stream.failure = std::string("TLS failed: ") + gnutls_strerror(result);
        return false;
    }
}

long TlsReceive(TcpStream& stream, char* buffer, unsigned long size) {
    return Moved(gnutls_record_recv(stream.tls, buffer, size));
}

long TlsSend(TcpStream& stream, const char* bytes, unsigned long size) {
    return Moved(gnutls_record_send(stream.tls, bytes, size));
}

bool TlsPending(const TcpStream& stream) {
    return stream.tls != nullptr && gnutls_record_check_pending(stream.tls) > 0;
}

bool TlsWantsWrite(const TcpStream& stream) {
    return stream.tls != nullptr && gnutls_record_get_direction(stream.tls) == 1;
}

void TlsEnd(TcpStream& stream) {
    if (stream.tls != nullptr) gnutls_deinit(stream.tls);
    if (stream.tlsTrust != nullptr) gnutls_certificate_free_credentials(stream.tlsTrust);
    stream.tls = nullptr;
    stream.tlsTrust = nullptr;
}

} // namespace glimmet
