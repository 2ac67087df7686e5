// The HTTP client against servers on loopback run by the test: the exact request bytes, the response
// as one text, and the bounds on time and size.
#include "online/http_client.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/loopback.h"

namespace glimmet {
namespace {

using test::Listener;
using test::LoopbackServer;

class HttpClient : public testing::Test {
  protected:
    void SetUp() override { InitializeHttp(); }
};

// One GET against a server that answers with reply; the request it saw comes back in request.
std::string GetFrom(const std::string& reply, std::string* request = nullptr) {
    LoopbackServer server([&reply](const std::string&) { return reply; });
    Thttp http;
    EXPECT_EQ(http.Open(server.host(), 0), 1);
    std::string response = http.Get("x");
    http.Close();
    if (request != nullptr && !server.requests().empty()) *request = server.requests()[0];
    return response;
}

TEST_F(HttpClient, GetSendsTheExactBytes) {
    std::string request;
    LoopbackServer server([](const std::string&) { return std::string("HTTP/1.0 200 OK\r\n\r\nok"); });
    Thttp http;
    ASSERT_EQ(http.Open(server.host(), 0), 1);
    EXPECT_EQ(http.host, server.host());
    EXPECT_EQ(http.Get("x?y=1"), "HTTP/1.0 200 OK\n\nok");
    http.Close();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0],
              "GET /x?y=1 HTTP/1.0\nHost: " + server.host() + "\nUser-Agent: TolvarThttp/1.0\n\n\r\n");
}

TEST_F(HttpClient, PostSendsTheExactBytes) {
    LoopbackServer server([](const std::string&) { return std::string("HTTP/1.0 200 OK\r\n"); });
    const std::string head = "Host: " + server.host() + "\nUser-Agent: TolvarThttp/1.0\nContent-Length: ";
    const std::string type = "\nContent-Type: application/x-www-form-urlencoded\n\n";
    Thttp first;
    ASSERT_EQ(first.Open(server.host(), 0), 1);
    EXPECT_EQ(first.Post("f.php", {"a", "b c"}, {"1", "&"}), "HTTP/1.0 200 OK");
    first.Close();
    Thttp empty;
    ASSERT_EQ(empty.Open(server.host(), 0), 1);
    empty.Post("g", {}, {});
    empty.Close();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0], "POST /f.php HTTP/1.0\n" + head + "13" + type + "a=1&b%20c=%26\r\n");
    EXPECT_EQ(server.requests()[1], "POST /g HTTP/1.0\n" + head + "0" + type + "\r\n");
}

TEST_F(HttpClient, ResponsesComeBackWithLfLineEnds) {
    struct Case {
        std::string reply, expected;
    };
    const Case cases[] = {
        {"HTTP/1.0 200 OK\r\nX: y\r\n\r\nhello\r\n", "HTTP/1.0 200 OK\nX: y\n\nhello"},
        {"HTTP/1.0 200 OK\nX: y\n\nlast line without LF", "HTTP/1.0 200 OK\nX: y\n\nlast line without LF"},
        {"", ""},
        {"HTTP/1.0 200 OK\r\nX", "HTTP/1.0 200 OK\nX"}, // the server closes in the middle of a line
        {std::string("a\0b\nc", 5), "a\nb\nc"},         // a NUL ends a line too
    };
    for (const Case& c : cases) EXPECT_EQ(GetFrom(c.reply), c.expected) << c.reply;
}

TEST_F(HttpClient, AutoCloseClosesAfterTheResponse) {
    LoopbackServer server([](const std::string&) { return std::string("ok"); });
    Thttp http;
    ASSERT_EQ(http.Open(server.host(), 1), 1);
    EXPECT_EQ(http.autoClose, 1);
    EXPECT_EQ(http.Get(""), "ok");
    EXPECT_FALSE(http.stream);
    EXPECT_EQ(http.sock.fd, -1);
    EXPECT_EQ(http.Get(""), "") << "nothing is sent once closed";
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClient, UnreachableHostsFailToOpen) {
    int port;
    {
        Listener closed;
        port = closed.port;
    }
    for (const std::string& host :
         {"127.0.0.1:" + std::to_string(port), std::string("no-such-host.invalid")}) {
        Thttp http;
        EXPECT_EQ(http.Open(host, 0), 0) << host;
        EXPECT_FALSE(http.stream);
        EXPECT_EQ(http.host, "");
        EXPECT_EQ(http.Get("x"), "");
        http.Close();
    }
    EXPECT_EQ(HttpOpenCount, 2);
}

// A server that accepts and never answers: the read time-out ends the wait with no response.
TEST_F(HttpClient, SilentServerGivesAnEmptyResponse) {
    HttpReadTimeoutMs = 200;
    Listener server;
    Thttp http;
    ASSERT_EQ(http.Open("127.0.0.1:" + std::to_string(server.port), 0), 1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(http.Get("x"), "");
    EXPECT_TRUE(http.sock.timedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "no hang";
}

// A server that answers and keeps sending: the byte cap ends the exchange with no response.
TEST_F(HttpClient, EndlessResponseIsCapped) {
    HttpMaxBytes = 64 * 1024;
    Listener server;
    std::thread flood([&server] {
        int client = accept(server.fd, nullptr, nullptr);
        test::ReadRequest(client);
        std::string chunk = "HTTP/1.0 200 OK\r\n" + std::string(1000, 'x') + "\r\n";
        for (int i = 0; i < 100000 && send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0; i++) {}
        close(client);
    });
    Thttp http;
    ASSERT_EQ(http.Open("127.0.0.1:" + std::to_string(server.port), 0), 1);
    EXPECT_EQ(http.Get("x"), "");
    EXPECT_TRUE(http.sock.capped);
    http.Close();
    flood.join();
}

// A server that answers a byte at a time, a tenth of a second apart, for ever: no single wait of the
// client's runs out, only a deadline on the whole can end the exchange.
class TricklingServer {
  public:
    TricklingServer()
        : thread_([this] {
              int client = accept(listener_.fd, nullptr, nullptr);
              if (client < 0) return;
              test::ReadRequest(client);
              while (!stop_ && send(client, "H", 1, MSG_NOSIGNAL) == 1)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              close(client);
          }) {}
    ~TricklingServer() {
        stop_ = true;
        shutdown(listener_.fd, SHUT_RDWR); // an accept still waiting returns
        thread_.join();
    }
    TricklingServer(const TricklingServer&) = delete;
    TricklingServer& operator=(const TricklingServer&) = delete;
    std::string host() const { return "127.0.0.1:" + std::to_string(listener_.port); }

  private:
    Listener listener_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Two requests of one action against a server that never answers, one that trickles and one that is
// not there: together they end within the action's budget (far below one exchange's own limits), a
// request after the deadline opens no connection, and every miss is counted.
TEST_F(HttpClient, AnActionsRequestsShareOneDeadline) {
    HttpActionBudgetMs = 300;
    struct Case {
        const char* what;
        int connections;
    };
    const Case cases[] = {{"silent", 1}, {"trickling", 1}, {"absent", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpOpenCount = 0;
        Listener silent;
        TricklingServer trickling;
        int port;
        {
            Listener closed;
            port = closed.port;
        }
        const std::string what = c.what;
        const std::string host = what == "silent"      ? "127.0.0.1:" + std::to_string(silent.port)
                                 : what == "trickling" ? trickling.host()
                                                       : "127.0.0.1:" + std::to_string(port);
        const auto start = std::chrono::steady_clock::now();
        StartHttpAction();
        for (int request = 0; request < 2; request++) {
            Thttp http;
            if (http.Open(host, 0) == 1) {
                EXPECT_EQ(http.Get("x"), "");
            }
        }
        EndHttpAction();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
            << "one exchange alone may take 15 s";
        EXPECT_EQ(HttpOpenCount, c.connections);
        EXPECT_EQ(HttpActionMissed, 2);
        EXPECT_EQ(HttpRefusal, "");
        EXPECT_EQ(HttpActionDeadline, 0);
    }
}

// "https://" speaks TLS: a plain HTTP server never completes the handshake, so the request is never
// sent in the clear; the failure is a refusal, and the port is the one named.
TEST_F(HttpClient, HttpsToAPlainServerSendsNoRequest) {
    HttpActionBudgetMs = 2000;
    Listener plain;
    std::string received;
    std::thread server([&] {
        int client = accept(plain.fd, nullptr, nullptr);
        if (client < 0) return;
        char buffer[4096];
        ssize_t n = recv(client, buffer, sizeof buffer, 0);
        if (n > 0) received.assign(buffer, static_cast<size_t>(n));
        const std::string answer = "HTTP/1.0 200 OK\r\n\r\nplain\r\n";
        send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(client);
    });
    StartHttpAction();
    Thttp http;
    EXPECT_EQ(http.Open("https://127.0.0.1:" + std::to_string(plain.port), 0), 0);
    EXPECT_EQ(http.Get("secret"), "");
    EndHttpAction();
    server.join();
    EXPECT_EQ(HttpOpenCount, 1);
    EXPECT_NE(HttpRefusal.find("TLS failed"), std::string::npos) << HttpRefusal;
    EXPECT_FALSE(received.empty()) << "the handshake began";
    EXPECT_EQ(received.find("secret"), std::string::npos);
    EXPECT_EQ(received.find("GET"), std::string::npos);
}

TEST(HttpUrl, EncodeAndDecode) {
    struct Case {
        std::string plain, encoded;
    };
    const Case cases[] = {
        {"A_b-1.+", "A_b-1.+"},
        {"\xE9", "%E9"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {std::string("\0\xff/", 3), "%00%FF%2F"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Thttp::UrlEncode(c.plain), c.encoded);
        EXPECT_EQ(Thttp::UrlDecode(c.encoded), c.plain);
    }
}

TEST(HttpUrl, DecodeKeepsAPercentWithoutTwoUpperCaseHexDigits) {
    struct Case {
        std::string text, decoded;
    };
    const Case cases[] = {
        {"%", "%"},       {"a%4", "a%4"}, {"%4g1", "%4g1"}, {"%e9", "%e9"},
        {"100%", "100%"}, {"%%41", "%A"}, {"a+b", "a+b"},   {"%41%", "A%"},
    };
    for (const Case& c : cases) EXPECT_EQ(Thttp::UrlDecode(c.text), c.decoded) << c.text;
}

} // namespace
} // namespace glimmet
