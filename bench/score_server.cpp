// The score server under load on loopback, beside nginx serving a static file of the same size in the
// same run. A bounded client of our own makes each request the way the game does (HTTP/1.0, a new
// connection each, read to the server's close), from `connections` threads for a fixed time, each
// thread on a loopback address of its own. Prints lines "BENCH name value":
//
//   STORE.read_cN_rps / _p99_ms      table reads at N = 1, 16, 64 connections
//   STORE.nginx_read_cN_rps / _p99   nginx: a static file of the table's size
//   STORE.upload_cN_rps / _p99_ms    uploads, every one a new best (a real write)
//   STORE.nginx_upload_cN_rps / _p99 nginx: a static file of the upload reply's size
//   STORE.read_1e3_rps / _1e6_rps    table reads at 16 connections with 10^3 and 10^6 players stored
//                                    (the worst case: repeated uploads of a player keep one row), from
//                                    a second server process without the table cache, so that every
//                                    read goes to the database
//   STORE.attack_read_p99_ms         a normal client's table reads while 8 connections guess
//                                    passwords and 200 slow connections trickle their requests
//
//   score_server_bench SCORE_SERVER NGINX STORE [DATABASE_URL]
//
// STORE names the figures (sqlite or postgresql); with DATABASE_URL the server uses that PostgreSQL
// database, else SQLite in a temporary folder. Rows are added with the sqlite3 or psql program.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "online/score_protocol.h"
#include "scores/scramble.h"

#include "support.h"
#include "support/loopback.h"

extern char** environ;

namespace {

using namespace glimmet;
using glimmet::bench::NowMs;

constexpr double MeasureSeconds = 3;

struct Load {
    double rate = 0, p99 = 0;
    long failed = 0;
};

std::string Address(int block, int i) {
    return "127.0." + std::to_string(block) + "." + std::to_string(i % 250 + 1);
}

// One request on a new connection from `from`; true when a 200 came back whole.
bool Request(int port, const std::string& from, const std::string& request) {
    const int fd = test::ConnectFrom(port, from, 10);
    if (fd < 0) return false;
    std::string reply;
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size()))
        reply = test::ReadAll(fd);
    close(fd);
    return reply.compare(0, 12, "HTTP/1.1 200") == 0;
}

double Percentile99(std::vector<double>& values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(std::ceil(0.99 * static_cast<double>(values.size()))) - 1];
}

// `connections` clients, each sending request(client, n) one after another for MeasureSeconds.
Load Measure(int port, int connections, int block, const std::function<std::string(int, long)>& request) {
    std::vector<std::vector<double>> times(static_cast<size_t>(connections));
    std::atomic<long> failed{0};
    const double end = NowMs() + MeasureSeconds * 1000;
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; c++)
        clients.emplace_back([&, c] {
            for (long n = 0; NowMs() < end; n++) {
                const std::string text = request(c, n);
                const double start = NowMs();
                if (Request(port, Address(block, c), text))
                    times[static_cast<size_t>(c)].push_back(NowMs() - start);
                else
                    failed++;
            }
        });
    for (std::thread& t : clients) t.join();
    std::vector<double> all;
    for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
    Load load;
    load.rate = static_cast<double>(all.size()) / MeasureSeconds;
    load.p99 = Percentile99(all);
    load.failed = failed;
    return load;
}

void Print(const std::string& name, const Load& load) {
    std::printf("BENCH %s_rps %.0f\nBENCH %s_p99_ms %.2f\n", name.c_str(), load.rate, name.c_str(), load.p99);
    if (load.failed > 0) std::printf("BENCH %s_failed %ld\n", name.c_str(), load.failed);
    std::fflush(stdout);
}

std::string Get(const std::string& path) {
    return "GET " + path + " HTTP/1.0\nHost: scores\nUser-Agent: TolvarThttp/1.0\n\n\r\n";
}

pid_t Spawn(std::vector<std::string> args, const std::string& output) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

void Stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int WaitForPort(const std::string& log) {
    for (int i = 0; i < 3000; i++) {
        const std::string text = ReadFile(log);
        const size_t at = text.rfind("listening on port ");
        if (at != std::string::npos) return std::atoi(text.c_str() + at + 18);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

// nginx with two workers serving folder/www; its pid.
pid_t StartNginx(const std::string& nginx, const std::string& folder, int port) {
    std::ofstream(folder + "/nginx.conf")
        << "worker_processes 2;\npid " << folder << "/nginx.pid;\nerror_log " << folder
        << "/nginx-error.log;\nevents { worker_connections 4096; }\nhttp {\n"
        << "  access_log off;\n  client_body_temp_path " << folder << "/tmp;\n"
        << "  server { listen 127.0.0.1:" << port << "; root " << folder << "/www; }\n}\n";
    return Spawn({nginx, "-c", folder + "/nginx.conf", "-p", folder, "-g", "daemon off;"},
                 folder + "/nginx.out");
}

// Rows for `players` players of table 0 in this week, added outside the server.
bool AddPlayers(const std::string& folder, const std::string& url, long from, long to) {
    const std::string best = "0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
    const std::string sql = "INSERT INTO best SELECT 291, 0, 'bench' || value, value % 100000, 'Player', 0, "
                            "1700000000, 0, 0, 0, 0, '" +
                            best +
                            "', value, (value % 100000) || "
                            "'|Player|0|1700000000|0|0|0|0' || " +
                            (url.empty() ? "char(10)" : "chr(10)") + " || '" + best +
                            "' FROM generate_series(" + std::to_string(from) + ", " + std::to_string(to) +
                            ") AS value";
    const std::string command = url.empty() ? "sqlite3 -batch " + folder + "/data/score.db \"" + sql + "\""
                                            : "psql -X -q '" + url + "' -c \"" + sql + "\"";
    return std::system((command + " >/dev/null").c_str()) == 0;
}

// The slow connections: 200 sockets from addresses of their own, each sending a byte of a request
// every 3 seconds, opened again when the server cuts them.
void Trickle(int port, std::atomic<bool>& stop) {
    const std::string request = Get("/tallix/tables/291/0.txt");
    std::vector<int> sockets(200, -1);
    std::vector<size_t> sent(200, 0);
    while (!stop) {
        for (size_t i = 0; i < sockets.size() && !stop; i++) {
            if (sockets[i] >= 0 &&
                send(sockets[i], &request[sent[i] % request.size()], 1, MSG_NOSIGNAL) != 1) {
                close(sockets[i]);
                sockets[i] = -1;
            }
            if (sockets[i] < 0) {
                int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                sockaddr_in source{}, target{};
                source.sin_family = target.sin_family = AF_INET;
                inet_pton(AF_INET, Address(5, static_cast<int>(i)).c_str(), &source.sin_addr);
                inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
                target.sin_port = htons(static_cast<uint16_t>(port));
                bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
                connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target);
                sockets[i] = fd;
            }
            sent[i]++;
        }
        for (int t = 0; t < 30 && !stop; t++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    for (int fd : sockets)
        if (fd >= 0) close(fd);
}

// 8 connections guessing: wrong passwords for the real account and new names, each from its own
// address, as fast as the server answers.
void Guess(int port, std::atomic<bool>& stop) {
    std::vector<std::thread> guessers;
    for (int g = 0; g < 8; g++)
        guessers.emplace_back([&, g] {
            for (long n = 0; !stop; n++) {
                const std::string name =
                    n % 2 == 0 ? std::string("benchplayer") : "guess" + std::to_string(g * 1000000 + n);
                const std::string payload =
                    Scramble(name + "|" + Scramble(name + "|wrong" + std::to_string(n), LoginKey), "");
                Request(port, Address(4, g), Get("/tallix/login.php?week=291&input=" + payload));
            }
        });
    for (std::thread& t : guessers) t.join();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: score_server_bench SCORE_SERVER NGINX STORE [DATABASE_URL]\n");
        return 2;
    }
    const std::string serverProgram = argv[1], nginx = argv[2], store = argv[3],
                      url = argc > 4 ? argv[4] : "";
    char pattern[] = "/tmp/score-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string folder = pattern;
    chmod(folder.c_str(), 0755); // nginx's workers run as another user when started as root
    std::filesystem::create_directories(folder + "/www/tallix/tables/291");
    std::filesystem::create_directories(folder + "/data");
    std::filesystem::create_directories(folder + "/tmp");

    BuildDefaultKey();
    InitializeOnline();
    std::vector<std::string> args = {serverProgram, "--port",        "0", "--bind", "127.0.0.1",
                                     "--data",      folder + "/data"};
    if (!url.empty()) args.insert(args.end(), {"--database", url});
    const pid_t server = Spawn(args, folder + "/server.out");
    const int port = WaitForPort(folder + "/data/score_server.log");
    if (port == 0) {
        std::fprintf(stderr, "the server did not start:\n%s\n", ReadFile(folder + "/server.out").c_str());
        return 1;
    }
    ScoreServerHost = "127.0.0.1:" + std::to_string(port);
    LoginName = "benchplayer";
    LoginPassword = "benchsecret";
    if (!Login(LoginPayload()).starts_with("Welcome!")) std::fprintf(stderr, "the login failed\n");

    // 10^3 players in table 0; the nginx files are the sizes of the table body and the upload reply.
    AddPlayers(folder, url, 1, 1000);
    const std::string table = FetchTable("0");
    std::ofstream(folder + "/www/tallix/tables/291/0.txt") << table;
    std::ofstream(folder + "/www/saved.txt") << "Score Saved";
    const int nginxPort = test::FreePort();
    const pid_t web = StartNginx(nginx, folder, nginxPort);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::printf("BENCH %s.table_bytes %zu\n", store.c_str(), table.size());

    const std::string readTable = Get("/tallix/tables/291/0.txt");
    auto read = [&](int, long) { return readTable; };
    auto staticSaved = [](int, long) { return Get("/saved.txt"); };
    // Every upload a new best: client c plays table 1000 x c (its flags) with a rising score.
    auto upload = [](int c, long n) {
        Scores row;
        row.Score = n + 1;
        row.Timestamp = 1700000000 + n;
        row.Name = "Bench";
        row.GameFlags = c;
        return Get("/tallix/scores.php?Week=291&Input=" + UploadPayload(row));
    };
    for (int connections : {1, 16, 64}) {
        const std::string n = std::to_string(connections);
        Print(store + ".read_c" + n, Measure(port, connections, 3, read));
        Print(store + ".nginx_read_c" + n, Measure(nginxPort, connections, 3, read));
        Print(store + ".upload_c" + n, Measure(port, connections, 3, upload));
        Print(store + ".nginx_upload_c" + n, Measure(nginxPort, connections, 3, staticSaved));
    }
    std::filesystem::create_directories(folder + "/uncached");
    std::vector<std::string> uncachedArgs = {serverProgram,
                                             "--port",
                                             "0",
                                             "--bind",
                                             "127.0.0.1",
                                             "--data",
                                             folder + "/uncached",
                                             "--table-cache-ms",
                                             "0",
                                             "--database",
                                             url.empty() ? folder + "/data/score.db" : url};
    const pid_t uncached = Spawn(uncachedArgs, folder + "/uncached.out");
    const int uncachedPort = WaitForPort(folder + "/uncached/score_server.log");
    Print(store + ".read_1e3", Measure(uncachedPort, 16, 3, read));
    const double started = NowMs();
    AddPlayers(folder, url, 1001, 1000000);
    std::printf("BENCH %s.fill_1e6_s %.1f\n", store.c_str(), (NowMs() - started) / 1000);
    Print(store + ".read_1e6", Measure(uncachedPort, 16, 3, read));
    Stop(uncached);

    std::atomic<bool> stop{false};
    std::thread slow(Trickle, port, std::ref(stop));
    std::thread guessing(Guess, port, std::ref(stop));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    Print(store + ".attack_read", Measure(port, 1, 3, read));
    stop = true;
    slow.join();
    guessing.join();

    Stop(web);
    Stop(server);
    std::filesystem::remove_all(folder);
    return 0;
}
