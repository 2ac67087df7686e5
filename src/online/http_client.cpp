/*
 * Connects to a host, sends one HTTP/1.0 GET or POST and reads the whole reply, with every wait
 * and the reply's size capped. Open resolves scheme and port and connects through TcpConnect; Get
 * and Post write one request on that connection and pass the socket to ReadResponse. During an
 * action, StartHttpAction sets HttpActionDeadline and WithinAction cuts each exchange's limits to
 * the time left. Each failure adds to HttpActionMissed, and the first refusal text goes to
 * HttpRefusal. Open must succeed before Get or Post, which otherwise send nothing and return "".
 */
#include "online/http_client.h"

#include <algorithm>

namespace glimmet {

int HttpConnectTimeoutMs;
int HttpReadTimeoutMs;
int HttpTotalTimeoutMs;
long long HttpMaxBytes;
int HttpOpenCount;
int HttpActionBudgetMs;
long long HttpActionDeadline;
int HttpActionMissed;
std::string HttpRefusal;

void InitializeHttp() {
    HttpConnectTimeoutMs = 5000;
    HttpReadTimeoutMs = 5000;
    HttpTotalTimeoutMs = 15000;
    HttpMaxBytes = 256 * 1024;
    HttpOpenCount = 0;
    HttpActionBudgetMs = 5000;
    HttpActionMissed = 0;
    HttpRefusal.clear();
    // Clearing the deadline means WithinAction passes the configured limits through unchanged
    // until StartHttpAction runs.
    EndHttpAction();
}

void StartHttpAction() {
    // For example, SteadyMs 10000 with the budget of 5000 gives a deadline of 15000.
    HttpActionDeadline = SteadyMs() + HttpActionBudgetMs;
    HttpActionMissed = 0;
    HttpRefusal.clear();
}

void EndHttpAction() {
    HttpActionDeadline = 0;
}

namespace {

constexpr int DefaultPort = 80;
constexpr int SecurePort = 443;
const std::string SecureScheme = "https://";
const std::string PlainScheme = "http://";
const char* const HexDigits = "0123456789ABCDEF";

// Takes a leading "https://" or "http://" off text; true for the first.
bool TakeScheme(std::string& text) {
    if (text.starts_with(SecureScheme)) {
        text.erase(0, SecureScheme.size());
        return true;
    }
    if (text.starts_with(PlainScheme)) text.erase(0, PlainScheme.size());
    return false;
}

// Splits "name:port" when what follows the last ":" is a port number; otherwise the whole text is
// the name and the port is the scheme's.
void SplitHostPort(const std::string& text, bool secure, std::string& name, int& port) {
    name = text;
    port = secure ? SecurePort : DefaultPort;
    size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon + 1 == text.size() || text.size() - colon > 6) return;
    int value = 0;
    for (size_t i = colon + 1; i < text.size(); i++) {
        // A non-digit leaves name and port as set above, so "host:abc" connects to "host:abc" on
        // the scheme's port.
        if (text[i] < '0' || text[i] > '9') return;
        value = value * 10 + (text[i] - '0');
    }
    name = text.substr(0, colon);
    port = value;
}

int HexDigitValue(char c) {
    // Only upper-case digits are found; a lower-case one gives -1, so UrlDecode keeps "%2f"
    // unchanged.
    const char* at = std::find(HexDigits, HexDigits + 16, c);
    return at == HexDigits + 16 ? -1 : static_cast<int>(at - HexDigits);
}

// Everything the server sends until it closes, lines joined by LF. A response cut short by a time-out
// or by the byte cap is no response at all.
std::string ReadResponse(TcpStream& sock) {
    std::string text;
    while (!TcpAtEnd(sock)) {
        text += TcpReadLine(sock);
        text += '\n';
    }
    // Partial text is thrown away whenever the stream timed out or hit the byte cap.
    if (sock.timedOut || sock.capped) {
        HttpActionMissed++;
        return "";
    }
    // Removes the LF appended after the last line only.
    if (!text.empty()) text.pop_back();
    return text;
}

// A limit of one exchange, shortened to what is left of the action's deadline.
int WithinAction(int limitMs) {
    if (HttpActionDeadline == 0) return limitMs;
    // With a deadline of 15000, now 12000 and a limit of 5000, this gives 3000; past the deadline
    // it gives 0, and never more than the limit.
    return static_cast<int>(std::clamp<long long>(HttpActionDeadline - SteadyMs(), 0, limitMs));
}

} // namespace

int Thttp::Open(const std::string& hostText, int close) {
    std::string address = hostText;
    const bool secure = TakeScheme(address);
    std::string name;
    int port;
    SplitHostPort(address, secure, name, port);
    const int total = WithinAction(HttpTotalTimeoutMs);
    // HttpOpenCount is not raised here, so a test can see that no connection was attempted.
    if (total <= 0) { // the action's time is up: no more connections
        HttpActionMissed++;
        return 0;
    }
    HttpOpenCount++;
    if (!TcpConnect(sock, name, port, WithinAction(HttpConnectTimeoutMs), WithinAction(HttpReadTimeoutMs),
                    total, HttpMaxBytes, secure)) {
        HttpActionMissed++;
        // Later failures in the same action keep the first failure's text.
        if (HttpRefusal.empty()) HttpRefusal = sock.failure;
        return 0;
    }
    host = address;
    stream = true;
    autoClose = close;
    return 1;
}

std::string Thttp::Get(const std::string& path) {
    if (!stream) return "";
    TcpSend(sock, "GET /" + path + " HTTP/1.0\nHost: " + host + "\nUser-Agent: " + agent + "\n\n\r\n");
    std::string response = ReadResponse(sock);
    // With autoClose 0 the connection stays open until Close or the destructor.
    if (autoClose != 0) Close();
    return response;
}

std::string Thttp::Post(const std::string& path, const std::vector<std::string>& names,
                        const std::vector<std::string>& values) {
    if (!stream) return "";
    std::string body;
    // Values beyond the names are ignored and missing ones sent empty: names {a, b} with values
    // {"1"} give "a=1&b=".
    for (size_t i = 0; i < names.size(); i++) {
        if (i > 0) body += '&';
        body += UrlEncode(names[i]) + "=" + UrlEncode(i < values.size() ? values[i] : "");
    }
    TcpSend(sock, "POST /" + path + " HTTP/1.0\nHost: " + host + "\nUser-Agent: " + agent +
                      "\nContent-Length: " + std::to_string(body.size()) +
                      "\nContent-Type: application/x-www-form-urlencoded\n\n" + body + "\r\n");
    std::string response = ReadResponse(sock);
    if (autoClose != 0) Close();
    return response;
}

void Thttp::Close() {
    TcpClose(sock);
    stream = false;
}

std::string Thttp::UrlEncode(const std::string& text) {
    std::string encoded;
    for (char c : text) {
        bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' ||
                     c == '-' || c == '.' || c == '_';
        if (plain) {
            encoded += c;
        } else {
            // The unsigned cast keeps bytes above 127 in 0..255, so 0xE9 becomes "%E9" rather than
            // indexing with a negative value.
            auto code = static_cast<unsigned char>(c);
            encoded += '%';
            encoded += HexDigits[code >> 4];
            encoded += HexDigits[code & 15];
        }
    }
    return encoded;
}

std::string Thttp::UrlDecode(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); i++) {
        // An escape needs two characters after the "%"; "%4" at the end is copied as is.
        bool escape = text[i] == '%' && i + 2 < text.size();
        int high = escape ? HexDigitValue(text[i + 1]) : -1;
        int low = escape ? HexDigitValue(text[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            // For example, "%41" gives 4 * 16 + 1 = 65.
            decoded += static_cast<char>(high * 16 + low);
            // Together with the loop's increment, this steps past both hex digits.
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

} // namespace glimmet
