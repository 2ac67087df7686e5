// score_server: the weekly online hiscores over HTTP/1.0, as the game's online page talks to them.
//
//   score_server --port N --data DIR [--bind ADDRESS] [--database postgresql://...] [--log FILE]
//                [--week W] [--hash-memory MIB] [--connections-per-address N] [--request-deadline S]
//                [--trusted-proxy ADDRESS] [--table-cache-ms MS] [--explain]
//
// Listens on port N (0: a free port) of ADDRESS (all addresses by default). Keeps its accounts and
// scores in DIR/score.db, or in the PostgreSQL database of --database; reads the message of the day
// from DIR/motd.txt. Writes one line per request (address, method, path without its query, status,
// duration) to FILE (DIR/score_server.log by default), and opens that file anew on SIGHUP. Prints
// "listening on port N" once on standard output and nothing after that. Stops on SIGINT or SIGTERM.
// W is the current week (the game's own by default): uploads for it and earlier weeks are taken.
// --explain prints how the database runs a table read and an upload's look-up, and exits.
//
// Against abuse: at most N connections from one address (--connections-per-address, 0: no limit;
// behind a proxy the proxy limits the clients), every request whole within S seconds of its
// connection or previous request (--request-deadline), requests of at most 16 KiB, password hashes on
// two threads of their own with a short queue ("busy" when it is full), and limits on guessing.
// Behind a proxy on ADDRESS (--trusted-proxy), the client is the one the proxy names in X-Real-IP.
// A table read is served from memory for MS milliseconds (--table-cache-ms, 250; 0: never).

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "base/fields.h"
#include "base/state.h"
#include "connections.h"
#include "log.h"
#include "protocol.h"
#include "scores/scramble.h"

namespace glimmet::server {
namespace {

constexpr size_t RequestMemory = 16 * 1024; // per connection: a longer request line or header is refused
constexpr unsigned ServeThreads = 2;        // one per core: the work of a request is short
constexpr int HashThreads = 2;              // at most two 64 MiB hashes at a time
constexpr size_t HashQueue = 6;
constexpr int HashNiceness = 10;
// Writer threads mostly wait: while one batch is written the others queue their uploads for the
// next, so the batches (one sync of the disk each) grow with the load. Each upload holds a thread
// until its batch is durable, so their number bounds the uploads in flight: with too few, uploads
// queue for a thread while a commit waits on the disk, and a batch cannot grow.
constexpr int WriteThreads = 64;
constexpr size_t WriteQueue = 4096;
constexpr unsigned MaxConnections = 2000; // all addresses together; the file limit is raised to fit
constexpr unsigned IdleSeconds = 10;      // a connection silent this long is closed
constexpr unsigned ListenBacklog = 1024;

struct Options {
    int port = -1;
    std::string data, bind, database, logFile, trustedProxy;
    int week = WeekNumber;
    unsigned hashMemoryMib = 64;
    unsigned perAddress = 32;
    unsigned deadlineSeconds = 10;
    unsigned tableCacheMs = 250;
    bool explain = false;
};

struct Server {
    Service service;
    Log log;
    WorkPool hashes;
    WorkPool writes;
    ConnectionWatch watch;
    std::string trustedProxy;
};

// What one request keeps between the calls the library makes for it.
struct RequestState {
    std::string path; // without the query: a payload never reaches the log
    double started = 0;
    bool answered = false; // a slow answer came back from the hash pool
    Reply reply;
};

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "-";
    if (address == nullptr) return text;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    return text;
}

std::string ClientAddress(const Server& server, MHD_Connection* connection) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const std::string peer = AddressText(info != nullptr ? info->client_addr : nullptr);
    if (server.trustedProxy.empty() || peer != server.trustedProxy) return peer;
    const char* forwarded = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Real-IP");
    return forwarded != nullptr && *forwarded != '\0' ? LogSafe(forwarded, 45) : peer;
}

void* StartRequest(void*, const char* uri, MHD_Connection*) {
    auto* state = new RequestState;
    const std::string text = uri != nullptr ? uri : "";
    state->path = text.substr(0, text.find('?'));
    state->started = SteadySeconds();
    return state;
}

void EndRequest(void* serverData, MHD_Connection* connection, void** context, MHD_RequestTerminationCode) {
    delete static_cast<RequestState*>(*context);
    *context = nullptr;
    RequestDone(static_cast<Server*>(serverData)->watch, connection);
}

MHD_Result CollectArgument(void* arguments, MHD_ValueKind, const char* key, const char* value) {
    (*static_cast<std::map<std::string, std::string>*>(arguments))[key] = value != nullptr ? value : "";
    return MHD_YES;
}

MHD_Result Send(Server& server, MHD_Connection* connection, const RequestState& state,
                const std::string& method, const std::string& address) {
    const Reply& reply = state.reply;
    char took[32];
    std::snprintf(took, sizeof took, "%.1f ms", (SteadySeconds() - state.started) * 1000);
    LogLine(server.log, address + " " + LogSafe(method, 10) + " " + LogSafe(state.path, 200) + " " +
                            std::to_string(reply.status) + " " + took +
                            (reply.problem.empty() ? "" : " " + LogSafe(reply.problem, 300)));
    MHD_Response* response = MHD_create_response_from_buffer(
        reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain; charset=ISO-8859-1");
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
    MHD_destroy_response(response);
    return queued;
}

// The answer that needs a hash or a write: the connection waits, suspended, while a pool thread works,
// and is resumed with the reply in its state. Nothing else waits: the serving threads go on with other
// connections.
void AnswerLater(Server& server, MHD_Connection* connection, RequestState& state, WorkPool& pool,
                 std::function<Reply()> slow) {
    WaitingOnServer(server.watch, connection, true);
    MHD_suspend_connection(connection);
    const bool queued = SubmitWork(pool, [&server, connection, &state, slow] {
        state.reply = slow();
        state.answered = true;
        WaitingOnServer(server.watch, connection, false);
        MHD_resume_connection(connection);
    });
    if (!queued) {
        state.reply = Reply{503, "Server busy, try again in a moment", "", nullptr};
        state.answered = true;
        WaitingOnServer(server.watch, connection, false);
        MHD_resume_connection(connection);
    }
}

MHD_Result HandleRequest(void* serverData, MHD_Connection* connection, const char* url, const char* method,
                         const char*, const char*, size_t* uploadSize, void** context) {
    auto& server = *static_cast<Server*>(serverData);
    auto* state = static_cast<RequestState*>(*context);
    if (state == nullptr) return MHD_NO;
    if (*uploadSize != 0) { // a body nobody asked for: skip it, the reply does not depend on it
        *uploadSize = 0;
        return MHD_YES;
    }
    const std::string address = ClientAddress(server, connection);
    if (state->answered) return Send(server, connection, *state, method, address);
    Request request{method, url, address, {}};
    MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, CollectArgument, &request.arguments);
    Reply reply = Answer(server.service, request);
    if (reply.slow) {
        AnswerLater(server, connection, *state, reply.write ? server.writes : server.hashes,
                    std::move(reply.slow));
        return MHD_YES;
    }
    state->reply = std::move(reply);
    return Send(server, connection, *state, method, address);
}

// libmicrohttpd's own messages: requests it refused before they reached us, among others.
void LogLibraryMessage(void* serverData, const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    LogLine(static_cast<Server*>(serverData)->log, "http: " + LogSafe(TrimBlanks(text), 200));
}

void NoteConnection(void* serverData, MHD_Connection* connection, void** socketContext,
                    MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<Server*>(serverData);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        const MHD_ConnectionInfo* fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        const MHD_ConnectionInfo* peer =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        *socketContext = WatchConnection(server.watch, fd != nullptr ? fd->connect_fd : -1,
                                         AddressText(peer != nullptr ? peer->client_addr : nullptr));
    } else {
        ForgetConnection(server.watch, *socketContext);
        *socketContext = nullptr;
    }
}

bool ReadCount(const std::string& text, unsigned low, unsigned high, unsigned& value) {
    if (text.empty() || text.size() > 7 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = static_cast<unsigned>(std::stoul(text));
    return value >= low && value <= high;
}

bool ReadOptions(int argc, char** argv, Options& options) {
    unsigned port = 0, week = 0;
    bool ok = true;
    for (int i = 1; i < argc && ok; i++) {
        const std::string name = argv[i];
        if (name == "--explain") {
            options.explain = true;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (name == "--port")
            ok = ReadCount(value, 0, 65535, port), options.port = static_cast<int>(port);
        else if (name == "--data")
            options.data = value;
        else if (name == "--bind")
            options.bind = value;
        else if (name == "--database")
            options.database = value;
        else if (name == "--log")
            options.logFile = value;
        else if (name == "--trusted-proxy")
            options.trustedProxy = value;
        else if (name == "--week")
            ok = ReadCount(value, 1, 999999, week), options.week = static_cast<int>(week);
        else if (name == "--hash-memory")
            ok = ReadCount(value, 1, 1024, options.hashMemoryMib);
        else if (name == "--connections-per-address")
            ok = ReadCount(value, 0, MaxConnections, options.perAddress);
        else if (name == "--table-cache-ms")
            ok = ReadCount(value, 0, 60000, options.tableCacheMs);
        else if (name == "--request-deadline")
            ok = ReadCount(value, 1, 3600, options.deadlineSeconds);
        else
            ok = false;
    }
    return ok && !options.data.empty() && (options.port >= 0 || options.explain);
}

// Room for every connection the limit allows, with the database's and the log's files on top.
void RaiseFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    const rlim_t wanted = std::min<rlim_t>(limit.rlim_max, MaxConnections + 256);
    if (limit.rlim_cur < wanted) {
        limit.rlim_cur = wanted;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

MHD_Daemon* StartDaemon(Server& server, const Options& options) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!options.bind.empty() && inet_pton(AF_INET, options.bind.c_str(), &address.sin_addr) != 1)
        return nullptr;
    return MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME | MHD_USE_ERROR_LOG,
        static_cast<uint16_t>(options.port), nullptr, nullptr, HandleRequest, &server,
        MHD_OPTION_EXTERNAL_LOGGER, LogLibraryMessage, &server, MHD_OPTION_SOCK_ADDR, &address,
        MHD_OPTION_THREAD_POOL_SIZE, ServeThreads, MHD_OPTION_CONNECTION_LIMIT, MaxConnections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, options.perAddress, MHD_OPTION_CONNECTION_TIMEOUT, IdleSeconds,
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, RequestMemory, MHD_OPTION_LISTEN_BACKLOG_SIZE, ListenBacklog,
        MHD_OPTION_URI_LOG_CALLBACK, StartRequest, nullptr, MHD_OPTION_NOTIFY_COMPLETED, EndRequest, &server,
        MHD_OPTION_NOTIFY_CONNECTION, NoteConnection, &server, MHD_OPTION_END);
}

int Explain(Server& server) {
    std::vector<std::string> plan;
    std::string error;
    if (!ExplainQueries(server.service.store, plan, error)) {
        std::cerr << "score_server: " << error << "\n";
        return 1;
    }
    for (const std::string& line : plan) std::cout << line << "\n";
    return 0;
}

int Serve(Server& server, const Options& options) {
    sigset_t signals;
    sigemptyset(&signals);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, s);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr); // every thread started below inherits the mask
    RaiseFileLimit();
    StartWorkPool(server.hashes, HashThreads, HashQueue, HashNiceness);
    StartWorkPool(server.writes, WriteThreads, WriteQueue, 0);
    StartWatch(server.watch, options.deadlineSeconds,
               [&server](const std::string& line) { LogLine(server.log, line); });
    MHD_Daemon* daemon = StartDaemon(server, options);
    if (daemon == nullptr) {
        std::cerr << "score_server: cannot listen on port " << options.port << "\n";
        StopWorkPool(server.hashes);
        StopWorkPool(server.writes);
        StopWatch(server.watch);
        return 1;
    }
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon, MHD_DAEMON_INFO_BIND_PORT);
    const std::string listening =
        "listening on port " + std::to_string(info != nullptr ? info->port : options.port);
    LogLine(server.log, listening + ", " +
                            (server.service.store.kind == StoreKind::Postgres ? "PostgreSQL" : "SQLite") +
                            " store, week " + std::to_string(options.week));
    std::cout << listening << std::endl;
    for (;;) {
        int received = 0;
        sigwait(&signals, &received);
        if (received != SIGHUP) break;
        ReopenLog(server.log);
        LogLine(server.log, "log opened again");
    }
    StopWorkPool(server.hashes); // every suspended connection is resumed before the library stops
    StopWorkPool(server.writes);
    MHD_stop_daemon(daemon);
    StopWatch(server.watch);
    return 0;
}

int Run(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) {
        std::cerr << "usage: score_server --port N --data DIR [--bind ADDRESS] [--database postgresql://...] "
                     "[--log FILE] [--week W] [--hash-memory MIB] [--connections-per-address N] "
                     "[--request-deadline S] [--trusted-proxy ADDRESS] [--table-cache-ms MS] [--explain]\n";
        return 2;
    }
    if (sodium_init() < 0) {
        std::cerr << "score_server: libsodium could not start\n";
        return 1;
    }
    std::signal(SIGPIPE, SIG_IGN); // a closed standard output must not end the server
    std::error_code ignored;
    std::filesystem::create_directories(options.data, ignored);
    BuildDefaultKey();
    Server server;
    server.trustedProxy = options.trustedProxy;
    server.service.currentWeek = options.week;
    server.service.hashMemoryMib = options.hashMemoryMib;
    server.service.tables.seconds = options.tableCacheMs / 1000.0;
    StartVerified(server.service.verified);
    std::string problem;
    if (!OpenStore(server.service.store, options.database, options.data, problem)) {
        std::cerr << "score_server: " << problem << "\n";
        return 1;
    }
    if (options.explain) {
        const int status = Explain(server);
        CloseStore(server.service.store);
        return status;
    }
    server.service.motd = ReadMotd(options.data);
    const std::string logFile =
        options.logFile.empty() ? options.data + "/score_server.log" : options.logFile;
    if (!StartLog(server.log, logFile, problem)) {
        std::cerr << "score_server: cannot write the log " << problem << "\n";
        CloseStore(server.service.store);
        return 1;
    }
    const int status = Serve(server, options);
    CloseStore(server.service.store);
    LogLine(server.log, status == 0 ? "stopped" : "could not start");
    StopLog(server.log);
    return status;
}

} // namespace
} // namespace glimmet::server

int main(int argc, char** argv) {
    return glimmet::server::Run(argc, argv);
}
