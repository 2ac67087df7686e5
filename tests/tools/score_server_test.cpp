// The score server as its own program on loopback, driven by the game's own client and by raw
// requests: registration, password checks, uploads, tables, concurrency, restarts and kill -9, on
// SQLite and on a PostgreSQL cluster of the test's own; then, on SQLite, what it must withstand from
// outside: what its log holds, names that would break the table, too many connections, slow senders,
// password guessing, rows the game cannot send, a stuck output and a damaged database.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fields.h"
#include "base/state.h"
#include "online/score_protocol.h"
#include "scores/scramble.h"
#include "support/loopback.h"
#include "support/online.h"
#include "support/postgres.h"
#include "support/temp_dir.h"

extern char** environ;

namespace glimmet {
namespace {

using test::ScoreRecord;

// Polls until done() holds, at most `seconds`: bounds that never depend on the machine's speed.
bool WaitFor(const std::function<bool()>& done, double seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// score_server on a free port of 127.0.0.1 with a log file of its own; its standard output goes to a
// file, or to a pipe nobody reads.
class ServerProcess {
  public:
    ServerProcess(std::string data, std::vector<std::string> options, bool stuckOutput = false)
        : data_(std::move(data)), options_(std::move(options)), stuckOutput_(stuckOutput) {
        Start();
    }
    ~ServerProcess() { Stop(); }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool Start() {
        const std::string name = data_ + "/server-" + std::to_string(++starts_);
        log_ = name + ".log";
        exitStatus_ = -2;
        std::vector<std::string> args = {GLIMMET_SCORE_SERVER, "--port", "0", "--data", data_, "--bind",
                                         "127.0.0.1",          "--log",  log_};
        args.insert(args.end(), options_.begin(), options_.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int pipeFds[2] = {-1, -1};
        if (stuckOutput_ && pipe(pipeFds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
            posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        } else
            posix_spawn_file_actions_addopen(&actions, 1, (name + ".out").c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (name + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (pipeFds[1] >= 0) {
            close(pipeFds[1]);
            unreadOutput_ = pipeFds[0];
        }
        errors_ = name + ".err";
        WaitFor([&] { return ReadPort() || !Running(); });
        return port_ > 0;
    }

    // SIGTERM; the exit status, or -1 when it had to be killed after 60 s.
    int Stop() {
        if (Running()) {
            kill(pid_, SIGTERM);
            if (!WaitFor([&] { return !Running(); })) {
                kill(pid_, SIGKILL);
                Reap(0);
                exitStatus_ = -1;
            }
        }
        Forget();
        return exitStatus_;
    }

    void Kill() {
        if (Running()) {
            kill(pid_, SIGKILL);
            Reap(0);
        }
        Forget();
    }

    void Signal(int number) {
        if (Running()) kill(pid_, number);
    }
    // Reaps the process once it has ended, so that its number is never signalled after that.
    bool Running() {
        if (pid_ <= 0 || exitStatus_ != -2) return false;
        Reap(WNOHANG);
        return exitStatus_ == -2;
    }
    std::string Log() const { return test::ReadBytes(log_); }
    std::string Errors() const { return test::ReadBytes(errors_); }
    const std::string& logFile() const { return log_; }
    int exitStatus() const { return exitStatus_; }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    bool ReadPort() {
        const std::string text = Log();
        const size_t at = text.rfind("listening on port ");
        if (at != std::string::npos) port_ = std::atoi(text.c_str() + at + 18);
        return port_ > 0;
    }
    void Reap(int flags) {
        int status = 0;
        if (waitpid(pid_, &status, flags) == pid_)
            exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    void Forget() {
        pid_ = -1;
        port_ = 0;
        if (unreadOutput_ >= 0) close(unreadOutput_);
        unreadOutput_ = -1;
    }

    std::string data_, log_, errors_;
    std::vector<std::string> options_;
    bool stuckOutput_ = false;
    int starts_ = 0;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -2; // -2 while running or before the first start
    int unreadOutput_ = -1;
};

// A connection to the server from an address of the loopback range (127.0.0.1 is the normal player).
int Connect(int port, const std::string& from = "127.0.0.1") {
    return test::ConnectFrom(port, from, 60);
}

using test::ReadAll;

// The i-th of many clients, each on an address of its own: one address may hold only a share of the
// server's connections.
std::string ClientAddress(size_t i) {
    return "127.0.2." + std::to_string(i % 250 + 1);
}

// One raw exchange, for the requests the client never makes and for many threads at once (the client
// keeps its counters in plain globals).
std::string Exchange(int port, const std::string& request, const std::string& from = "127.0.0.1") {
    const int fd = Connect(port, from);
    if (fd < 0) return "";
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply = ReadAll(fd);
    close(fd);
    return reply;
}

std::string Get(const std::string& path) {
    return "GET " + path + " HTTP/1.0\nHost: scores\nUser-Agent: TolvarThttp/1.0\n\n\r\n";
}
std::string TableRequest(int week = WeekNumber, int table = 0) {
    return Get("/tallix/tables/" + std::to_string(week) + "/" + std::to_string(table) + ".txt");
}
std::string LoginRequest() {
    return Get("/tallix/login.php?week=291&input=" + LoginPayload());
}
std::string UploadRequest(const std::string& rowText, int week = WeekNumber) {
    return Get("/tallix/scores.php?Week=" + std::to_string(week) +
               "&Input=" + Scramble(LoginName + "|" + CredentialBlock() + "|" + rowText, ""));
}
std::string UploadRequest(const Scores& record) {
    return UploadRequest(UploadRowText(record));
}
// The status code of a raw reply, and its body as the game reads it.
std::string Status(const std::string& reply) {
    return reply.size() >= 12 ? reply.substr(9, 3) : "none";
}
std::string Body(const std::string& reply) {
    std::string text = reply;
    std::erase(text, '\r');
    return ReplyBody(text);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class ScoreServerTest : public testing::Test {
  protected:
    void SetUp() override { test::ResetOnlineState(); }
    void TearDown() override {
        // Under the sanitizers a leak or a fault shows in the exit status of a server stopped here.
        if (server && server->Running()) {
            EXPECT_EQ(server->Stop(), 0) << server->Errors();
        }
        server.reset();
        test::StopPostgres(cluster);
        test::ResetOnlineState();
    }

    // The server on the test's store, with light password hashes unless options say otherwise.
    void StartServer(std::vector<std::string> options = {}, bool stuckOutput = false) {
        if (!database.empty()) options.insert(options.begin(), {"--database", database});
        if (std::find(options.begin(), options.end(), "--hash-memory") == options.end())
            options.insert(options.end(), {"--hash-memory", "1"});
        server = std::make_unique<ServerProcess>(temp.path(), options, stuckOutput);
        ScoreServerHost = server->host();
    }
    void UsePostgres() {
        ASSERT_TRUE(test::StartPostgres(cluster, temp.path() + "/pg")) << cluster.problem;
        ASSERT_TRUE(test::CreateDatabase(cluster, "scores"));
        database = test::DatabaseUrl(cluster, "scores");
    }
    void Register(const std::string& name, const std::string& password = "secret") {
        LoginName = name;
        LoginPassword = password;
        const std::string body = Login(LoginPayload());
        ASSERT_TRUE(body.starts_with("Welcome!|")) << name << ": " << body;
    }
    std::string Table(int week = WeekNumber, int table = 0) {
        return Body(Exchange(server->port(), TableRequest(week, table)));
    }

    test::TempDir temp;
    test::PostgresCluster cluster;
    std::string database; // empty: SQLite in the data folder
    std::unique_ptr<ServerProcess> server;
};

// What every store must do, run on SQLite and on PostgreSQL.
class ScoreServerStores : public ScoreServerTest, public testing::WithParamInterface<std::string> {
  protected:
    void SetUp() override {
        ScoreServerTest::SetUp();
        if (GetParam() == "postgresql") UsePostgres();
        StartServer();
        ASSERT_GT(server->port(), 0) << server->Errors() << server->Log();
    }
    // Runs SQL on the store from outside the server.
    std::string Sql(const std::string& statement) {
        if (GetParam() == "postgresql") return test::RunSql(cluster, "scores", statement);
        std::string output;
        const std::string command = "sqlite3 -batch " + temp.path() + "/score.db \"" + statement + "\" 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return "ERROR popen";
        char buffer[4096];
        size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        return pclose(pipe) == 0 ? output : "ERROR " + output;
    }
    std::string Explain() {
        std::vector<std::string> args = {GLIMMET_SCORE_SERVER, "--data", temp.path(), "--explain"};
        if (!database.empty()) args.insert(args.end(), {"--database", database});
        std::string command;
        for (const std::string& a : args) command += "'" + a + "' ";
        FILE* pipe = popen((command + "2>&1").c_str(), "r");
        std::string output;
        char buffer[4096];
        size_t got = 0;
        while (pipe != nullptr && (got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        if (pipe != nullptr) pclose(pipe);
        return output;
    }
};

INSTANTIATE_TEST_SUITE_P(, ScoreServerStores, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

TEST_P(ScoreServerStores, RegistersANewNameAndChecksItsPassword) {
    EXPECT_TRUE(Login(LoginPayload()).starts_with("Welcome!|"));
    EXPECT_TRUE(LoginToServer()) << "the same password again";
    EXPECT_EQ(Login(LoginPayload()).substr(0, 17), "Password Correct|");
    EXPECT_GE(MotdCount, 2);
    EXPECT_EQ(MotdLines[1], "Welcome to the weekly online hiscores.");
    LoginPassword = "wrong one";
    EXPECT_EQ(Login(LoginPayload()), "WRONG PASSWORD");
    EXPECT_FALSE(LoginToServer());
    LoginName = "a|bcd"; // a bar in a name does not confuse the payload
    LoginPassword = "p|ss";
    EXPECT_TRUE(Login(LoginPayload()).starts_with("Welcome!|"));
    EXPECT_TRUE(Login(LoginPayload()).starts_with("Password Correct|"));
}

TEST_P(ScoreServerStores, UploadShowsInTheTableAndSurvivesARestart) {
    ASSERT_TRUE(LoginToServer());
    TopLocal = ScoreRecord(4321, 1700000000);
    DropTableRows();
    DownloadTable(); // the table is empty: the best local score goes up
    EXPECT_EQ(UploadCount, 1);
    EXPECT_TRUE(OnlineList.empty());
    LoginPassword = "not mine";
    EXPECT_EQ(SubmitScore(UploadPayload(ScoreRecord(9999, 5))), "WRONG PASSWORD");
    LoginPassword = "secret";

    server->Stop();
    ASSERT_TRUE(server->Start()) << server->Errors();
    ScoreServerHost = server->host();
    EXPECT_TRUE(Login(LoginPayload()).starts_with("Password Correct|")) << "the account was kept";
    UploadCount = 0;
    DropTableRows();
    DownloadTable(); // the upload is in the table, tying TopLocal: offered once more, shown once
    EXPECT_EQ(UploadCount, 1);
    ASSERT_EQ(OnlineList.size(), 1u);
    EXPECT_EQ(OnlineList[0].Score, 4321);
    EXPECT_EQ(OnlineList[0].Name, "Flonder");
    EXPECT_EQ(OnlineList[0].Timestamp, 1700000000);
    EXPECT_EQ(OnlineList[0].GameMode, -1);
    EXPECT_EQ(OnlineList[0].Best[1], 3);
    UploadCount = 0;
    DropTableRows();
    DownloadTable();
    EXPECT_EQ(OnlineList.size(), 1u) << "the same record sent twice is one row";
}

TEST_P(ScoreServerStores, ConcurrentUploadsLoseNothing) {
    std::vector<std::string> requests;
    for (int player = 0; player < 10; player++) {
        Register("player" + std::to_string(player));
        for (int level = 1; level <= 5; level++) { // one upload of each player in each of five tables
            Scores record = ScoreRecord(1000 + 10 * player + level, 100 + player);
            record.Level = level;
            requests.push_back(UploadRequest(record));
        }
    }
    std::vector<std::string> replies(requests.size());
    std::vector<std::thread> senders;
    for (size_t i = 0; i < requests.size(); i++)
        senders.emplace_back(
            [&, i] { replies[i] = Exchange(server->port(), requests[i], ClientAddress(i)); });
    for (std::thread& t : senders) t.join();
    for (const std::string& reply : replies) EXPECT_EQ(Body(reply), "Score Saved") << reply;
    for (int level = 1; level <= 5; level++) {
        CurrentLevel = level;
        TopLocal.reset();
        DropTableRows();
        DownloadTable();
    }
    ASSERT_EQ(OnlineList.size(), 50u);
    std::vector<bool> seen(50, false);
    for (const Scores& row : OnlineList) {
        const int64_t player = (row.Score - 1000) / 10, level = (row.Score - 1000) % 10;
        ASSERT_TRUE(player >= 0 && player < 10 && level >= 1 && level <= 5) << row.Score;
        EXPECT_EQ(row.Level, level);
        seen[static_cast<size_t>(player * 5 + level - 1)] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 50);
}

TEST_P(ScoreServerStores, TableHoldsTheBestThirtyPlayersInPairsOfLines) {
    for (int i = 0; i < 35; i++) {
        Register("player" + std::to_string(i));
        ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(10 * i, i))), "Score Saved");
    }
    const std::vector<std::string> lines = Lines(FetchTable("0"));
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines[0], "340|Flonder|0|34|0|0|0|0");
    EXPECT_EQ(lines[1], "3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_EQ(lines[58], "50|Flonder|0|5|0|0|0|0");
    EXPECT_EQ(FetchTable("7"), "") << "a table nobody played";
}

// Each player keeps one row per week and table, the best; a table read is one range of an index, so
// it costs the same however many uploads came before.
TEST_P(ScoreServerStores, KeepsEachPlayersBestAndReadsItByIndex) {
    Register("flonder");
    const int scores[] = {500, 20, 900, 899, 900, 3, 650};
    for (int score : scores) ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(score, score))), "Score Saved");
    Register("glimmet");
    ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(900, 1))), "Score Saved");
    const std::vector<std::string> lines = Lines(FetchTable("0"));
    ASSERT_EQ(lines.size(), 4u) << "one row a player";
    EXPECT_EQ(lines[0], "900|Flonder|0|900|0|0|0|0") << "the first 900 came first and stays";
    EXPECT_EQ(lines[2], "900|Flonder|0|1|0|0|0|0");
    EXPECT_EQ(Sql("SELECT count(*) FROM best"), "2\n");

    // Many more players, so that a planner that counts rows has reasons to choose.
    const std::string newline = GetParam() == "postgresql" ? "chr(10)" : "char(10)";
    ASSERT_EQ(Sql("INSERT INTO best SELECT 291, 0, 'p' || value, value, 'x', 0, 0, 0, 0, 0, 0, 'b', value, "
                  "value || '|x|0|0|0|0|0|0' || " +
                  newline + " || '0' FROM generate_series(1, 20000) AS value"),
              "");
    if (GetParam() == "postgresql") Sql("ANALYZE best");
    const std::string plan = Explain();
    EXPECT_NE(plan.find("table read"), std::string::npos) << plan;
    EXPECT_NE(plan.find("best_by_rank"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << "no sort of the whole table: " << plan;
    EXPECT_EQ(plan.find("Sort"), std::string::npos) << plan;
    EXPECT_EQ(plan.find("Seq Scan"), std::string::npos) << plan;
    // A change made outside the server shows once its cached table has aged.
    EXPECT_TRUE(WaitFor([] { return Lines(FetchTable("0")).at(0) == "20000|x|0|0|0|0|0|0"; }));
}

// A database that fails under a running server gives error answers and log lines, never an empty
// table or a "Score Saved" that is not kept; the server serves again once the database does.
TEST_P(ScoreServerStores, DatabaseErrorsAreErrorAnswersAndLogLines) {
    Register("flonder");
    ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(77, 1))), "Score Saved");
    ASSERT_EQ(Sql("ALTER TABLE best RENAME TO kept_aside"), "");
    const std::string table = Exchange(server->port(), TableRequest());
    EXPECT_EQ(Status(table), "500") << table;
    EXPECT_EQ(Body(table), "Server error, try again later");
    const std::string upload = Exchange(server->port(), UploadRequest(ScoreRecord(88, 2)));
    EXPECT_EQ(Status(upload), "500") << upload;
    EXPECT_TRUE(WaitFor([&] {
        const std::string log = server->Log();
        return log.find("/tallix/tables/291/0.txt 500") != std::string::npos &&
               log.find("/tallix/scores.php 500") != std::string::npos;
    }));
    const std::string log = server->Log();
    EXPECT_NE(log.find(GetParam() == "postgresql" ? "PostgreSQL: " : "SQLite: "), std::string::npos) << log;
    ASSERT_EQ(Sql("ALTER TABLE kept_aside RENAME TO best"), "");
    EXPECT_EQ(Lines(FetchTable("0")).at(0), "77|Flonder|0|1|0|0|0|0");
}

// kill -9 in the middle of a burst of uploads: every upload the server acknowledged is there after a
// restart.
TEST_P(ScoreServerStores, KillNineDuringABurstLosesNothingAcknowledged) {
    constexpr int Players = 6, Uploads = 300;
    std::vector<std::vector<std::string>> requests(Players);
    for (int p = 0; p < Players; p++) {
        Register("burst" + std::to_string(p));
        for (int i = 1; i <= Uploads; i++)
            requests[p].push_back(UploadRequest(ScoreRecord(i, i, "p" + std::to_string(p))));
    }
    std::vector<std::atomic<int>> acknowledged(Players);
    std::atomic<int> total{0};
    std::vector<std::thread> senders;
    const int port = server->port();
    for (int p = 0; p < Players; p++)
        senders.emplace_back([&, p] {
            for (int i = 0; i < Uploads; i++) {
                if (Body(Exchange(port, requests[p][i])) != "Score Saved") return;
                acknowledged[p] = i + 1; // uploads go up by one: the best is the last acknowledged
                total++;
            }
        });
    EXPECT_TRUE(WaitFor([&] { return total >= 120; }));
    server->Kill();
    for (std::thread& t : senders) t.join();
    ASSERT_TRUE(server->Start()) << server->Errors();
    std::map<std::string, int64_t> kept;
    const std::vector<std::string> lines = Lines(Table());
    for (size_t i = 0; i < lines.size(); i += 2)
        kept[Field(lines[i], "|", 2)] = ReadInt64(Field(lines[i], "|", 1));
    for (int p = 0; p < Players; p++) {
        EXPECT_GE(kept["p" + std::to_string(p)], acknowledged[p]) << "player " << p;
        EXPECT_LE(kept["p" + std::to_string(p)], acknowledged[p] + 1) << "at most the one in flight";
    }
}

// Two server processes on one PostgreSQL database serve the same tables, and uploads racing through
// both are neither lost nor doubled.
TEST_F(ScoreServerTest, TwoServersOnOnePostgresNeverLoseOrDoubleAnUpload) {
    UsePostgres();
    StartServer();
    test::MakeFolder(temp.path() + "/second");
    ServerProcess second(temp.path() + "/second", {"--database", database, "--hash-memory", "1"});
    ASSERT_GT(server->port(), 0) << server->Errors();
    ASSERT_GT(second.port(), 0) << second.Errors();
    constexpr int Players = 6, Uploads = 20;
    std::vector<std::string> requests;
    for (int p = 0; p < Players; p++) {
        Register("twin" + std::to_string(p));
        ScoreServerHost = second.host(); // each server checks the password once, then knows the pair
        ASSERT_TRUE(LoginToServer());
        ScoreServerHost = server->host();
        for (int i = 1; i <= Uploads; i++)
            requests.push_back(UploadRequest(ScoreRecord((i * 7) % Uploads + 1, i, "t" + std::to_string(p))));
    }
    std::vector<std::string> replies(requests.size());
    std::vector<std::thread> senders;
    for (size_t i = 0; i < requests.size(); i++)
        senders.emplace_back([&, i] {
            replies[i] = Exchange(i % 2 == 0 ? server->port() : second.port(), requests[i], ClientAddress(i));
        });
    for (std::thread& t : senders) t.join();
    for (const std::string& reply : replies) EXPECT_EQ(Body(reply), "Score Saved") << reply;
    const std::string first = Table();
    EXPECT_EQ(Body(Exchange(second.port(), TableRequest())), first);
    const std::vector<std::string> lines = Lines(first);
    ASSERT_EQ(lines.size(), 2u * Players) << first;
    for (size_t i = 0; i < lines.size(); i += 2) EXPECT_TRUE(lines[i].starts_with("20|t")) << lines[i];
}

// What the log holds: address, method, path, status and time; never a payload, a query or a password.
TEST_F(ScoreServerTest, LogHoldsNoPayloadOrPassword) {
    StartServer();
    const std::string login = LoginPayload();
    ASSERT_TRUE(Login(login).starts_with("Welcome!|"));
    LoginPassword = "hunter22";
    const std::string wrong = LoginPayload();
    EXPECT_EQ(Login(wrong), "WRONG PASSWORD");
    LoginPassword = "secret";
    const std::string upload = UploadPayload(ScoreRecord(5, 5));
    EXPECT_EQ(SubmitScore(upload), "Score Saved");
    Exchange(server->port(), "GET /x?input=" + login + " HTTP/1.0\nno colon here\n\n\r\n");
    ASSERT_TRUE(WaitFor([&] { return server->Log().find("/tallix/scores.php 200") != std::string::npos; }));
    server->Stop();
    const std::string log = server->Log();
    EXPECT_NE(log.find("127.0.0.1 GET /tallix/login.php 200 "), std::string::npos) << log;
    EXPECT_NE(log.find(" ms"), std::string::npos) << log;
    for (const std::string& secret :
         {login, wrong, upload, login.substr(0, 16), wrong.substr(20, 16), std::string("secret"),
          std::string("hunter22"), std::string("input="), std::string("Input="), std::string("flonder"),
          CredentialBlock().substr(0, 16)})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in\n" << log;
}

// Behind a proxy the client is the address the proxy names, and only the trusted proxy may name one:
// for the log and for the limits on guessing.
TEST_F(ScoreServerTest, TakesTheClientAddressOnlyFromTheTrustedProxy) {
    StartServer({"--trusted-proxy", "127.0.0.1", "--connections-per-address", "0"});
    auto viaProxy = [&](const std::string& path, const std::string& client, const std::string& from) {
        return Exchange(server->port(), "GET " + path + " HTTP/1.0\nX-Real-IP: " + client + "\n\n\r\n", from);
    };
    viaProxy("/named", "203.0.113.9", "127.0.0.1");
    viaProxy("/spoofed", "203.0.113.10", "127.0.0.2");
    ASSERT_TRUE(WaitFor([&] { return server->Log().find("GET /spoofed") != std::string::npos; }));
    const std::string log = server->Log();
    EXPECT_NE(log.find("203.0.113.9 GET /named 404"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.2 GET /spoofed 404"), std::string::npos) << log;
    EXPECT_EQ(log.find("203.0.113.10"), std::string::npos) << log;
}

// Names that the game would read as an HTML page or that would break a row are cleaned when stored and
// when served, so one upload cannot blank the table for everyone.
TEST_F(ScoreServerTest, NamesAreCleanedSoTheTableNeverReadsAsAPage) {
    test::WriteBytes(temp.path() + "/motd.txt", "Hello <HEAD> there\n\x01\x02\n");
    StartServer();
    Register("flonder");
    ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(19, 1, "Nice"))), "Score Saved");
    const char* names[] = {"<head>", "a\tb\x7f", "x<HeAd>y", "caf\xe9"};
    for (int i = 0; i < 4; i++) {
        Register("evil" + std::to_string(i));
        ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(100 + i, 2, names[i]))), "Score Saved");
    }
    const std::string body = FetchTable("0");
    EXPECT_EQ(UpperCase(body).find("<HEAD>"), std::string::npos) << body;
    TopLocal.reset();
    DropTableRows();
    DownloadTable();
    ASSERT_EQ(OnlineList.size(), 5u) << body;
    std::vector<std::string> shown;
    for (const Scores& row : OnlineList) shown.push_back(row.Name);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Nice", "_head_", "a_b_", "caf_", "x_HeAd_y"}));
    LoginName = "flonder";
    ASSERT_TRUE(LoginToServer());
    EXPECT_EQ(MotdLines[1], "Hello _HEAD_ there");
}

// One address cannot take the connections of the others: it gets a share, and a connection that is
// slow to send its request is cut at the deadline.
TEST_F(ScoreServerTest, OneAddressCannotStarveTheOthers) {
    StartServer({"--connections-per-address", "16", "--request-deadline", "2"});
    std::vector<int> idle;
    for (int i = 0; i < 120; i++) {
        const int fd = Connect(server->port(), "127.0.0.2");
        if (fd >= 0) idle.push_back(fd);
        send(fd, "G", 1, MSG_NOSIGNAL);
    }
    const int slow = Connect(server->port(), "127.0.0.3");
    std::atomic<bool> cut{false};
    std::thread trickle([&] { // one byte a second: the idle time-out alone would never end it
        const std::string request = Get("/tallix/tables/291/0.txt");
        for (size_t i = 0; i < request.size() && !cut; i++) {
            if (send(slow, &request[i], 1, MSG_NOSIGNAL) != 1) cut = true;
            for (int t = 0; t < 10 && !cut; t++) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    int answered = 0;
    for (int i = 0; i < 50; i++) answered += Status(Exchange(server->port(), TableRequest())) == "200";
    EXPECT_EQ(answered, 50) << "every normal request answered while one address holds its connections";
    // The server closes them all at the deadline: the slow sender sees the end of its connection.
    EXPECT_TRUE(WaitFor([&] {
        char byte = 0;
        timeval none{0, 1000};
        setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
        const ssize_t got = recv(slow, &byte, 1, 0);
        return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }));
    cut = true;
    trickle.join();
    int closed = 0;
    for (int fd : idle) {
        timeval wait{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char byte = 0;
        closed += recv(fd, &byte, 1, 0) <= 0;
        close(fd);
    }
    close(slow);
    EXPECT_EQ(closed, static_cast<int>(idle.size()));
    EXPECT_TRUE(
        WaitFor([&] { return server->Log().find("past the request deadline") != std::string::npos; }));
}

// Guessing: a few wrong passwords are free, then the account and the address must wait, longer each
// time, and a try while waiting is refused even with the right password.
TEST_F(ScoreServerTest, PasswordGuessingMustWaitLongerEachTime) {
    StartServer();
    Register("flonder");
    auto login = [&](const std::string& password, const std::string& from = "127.0.0.1") {
        LoginName = "flonder";
        LoginPassword = password;
        return Body(Exchange(server->port(), LoginRequest(), from));
    };
    for (int i = 0; i < 3; i++) EXPECT_EQ(login("wrong" + std::to_string(i)), "WRONG PASSWORD");
    const std::string refused = login("secret");
    EXPECT_TRUE(refused.starts_with("Too many wrong passwords: wait ")) << refused;
    EXPECT_TRUE(login("secret", "127.0.0.9").starts_with("Too many"))
        << "the account waits, from any address";
    int first = 0, second = 0;
    ASSERT_TRUE(WaitFor([&] { return !login("nope").starts_with("Too many"); }, 30));
    const std::string again = login("nope2");
    first = std::atoi(refused.c_str() + 31);
    second = std::atoi(again.c_str() + 31);
    EXPECT_GT(second, first) << refused << " / " << again;
    ASSERT_TRUE(WaitFor([&] { return login("secret").starts_with("Password Correct"); }, 60));
    EXPECT_EQ(login("bad one"), "WRONG PASSWORD") << "the right password cleared the account's count";

    // Many accounts guessed from one address: that address waits, the others do not.
    for (int i = 0; i < 12; i++) Register("other" + std::to_string(i));
    for (int i = 0; i < 12; i++) {
        LoginName = "other" + std::to_string(i);
        LoginPassword = "wrong";
        Exchange(server->port(), LoginRequest(), "127.0.0.5");
    }
    LoginName = "other0";
    LoginPassword = "secret";
    EXPECT_TRUE(Body(Exchange(server->port(), LoginRequest(), "127.0.0.5")).starts_with("Too many"));
    EXPECT_TRUE(Body(Exchange(server->port(), LoginRequest(), "127.0.0.6")).starts_with("Password Correct"));
}

// Password hashes run on a small pool beside the requests: when it is full the server answers "busy"
// at once, and a table read never waits for a hash.
TEST_F(ScoreServerTest, HashingNeverHoldsUpATableRead) {
    StartServer({"--hash-memory", "64"});
    constexpr int Logins = 24;
    std::vector<std::string> requests;
    for (int i = 0; i < Logins; i++) {
        LoginName = "new" + std::to_string(i);
        requests.push_back(LoginRequest());
    }
    std::vector<std::string> replies(Logins);
    std::atomic<int> done{0};
    std::vector<std::thread> senders;
    for (int i = 0; i < Logins; i++)
        senders.emplace_back([&, i] {
            replies[i] = Exchange(server->port(), requests[i], "127.0.1." + std::to_string(i + 1));
            done++;
        });
    ASSERT_TRUE(WaitFor([&] { return done >= 1; }));
    const std::string table = Exchange(server->port(), TableRequest());
    const int doneAtRead = done;
    for (std::thread& t : senders) t.join();
    EXPECT_EQ(Status(table), "200");
    int busy = 0, welcome = 0;
    for (const std::string& reply : replies) {
        busy += Status(reply) == "503" && Body(reply).starts_with("Server busy");
        welcome += Body(reply).starts_with("Welcome!|");
    }
    EXPECT_GT(busy, 0) << "a full pool answers busy";
    EXPECT_GT(welcome, 0);
    EXPECT_EQ(busy + welcome, Logins);
    EXPECT_LT(doneAtRead, Logins) << "the table read came back while hashes were still running";
}

// Rows are taken only as the game can send them; the rest is refused with a line the client can read,
// and never shows in a table.
TEST_F(ScoreServerTest, RefusesRowsTheGameCannotSend) {
    StartServer();
    Register("flonder");
    const std::string best =
        "|" + BestSeparator + "|3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0";
    struct Case {
        std::string row;
        int week;
        bool taken;
    };
    const Case cases[] = {
        {"-5|n|0|1|0|0|0|0" + best, 291, false},
        {"9223372036854775808|n|0|1|0|0|0|0" + best, 291, false},
        {"18446744073709551623|n|0|1|0|0|0|0" + best, 291, false},
        {"abc|n|0|1|0|0|0|0" + best, 291, false},
        {"12x|n|0|1|0|0|0|0" + best, 291, false},
        {"7|n|0|1|-2147483648|0|0|0" + best, 291, false},
        {"7|n|0|1|0|0|0|99999999999" + best, 291, false},
        {"7|n|0|1|0|0|0|2" + best, 291, false},
        {"7|n|-1|1|0|0|0|0" + best, 291, false},
        {"7|n|0|-1|0|0|0|0" + best, 291, false},
        {"7|n|0|1|0|0|0|0|" + BestSeparator + "|1|2", 291, false},
        {"7|n|0|1|0|0|0|0" + best + "|4", 291, false},
        {"7|n|0|1|0|0|0|0" + best, 999999, false},
        {"7|n|0|1|0|0|0|0" + best, 292, false},
        {"7|n|0|1|0|0|0|0" + best, 0, false},
        {"2147483647|top|0|1|9|0|0|1" + best, 291, true},
        {"11|older|0|1|0|0|0|0" + best, 290, true},
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange(server->port(), UploadRequest(c.row, c.week));
        if (c.taken)
            EXPECT_EQ(Body(reply), "Score Saved") << c.row;
        else {
            EXPECT_EQ(Status(reply), "400") << c.row << " week " << c.week;
            EXPECT_TRUE(Body(reply).starts_with("Score Refused: ")) << c.row << "\n" << reply;
        }
    }
    EXPECT_EQ(Table(), "");
    EXPECT_EQ(Lines(Table(291, 900)).at(0), "2147483647|top|0|1|9|0|0|1");
    EXPECT_EQ(Lines(Table(290)).at(0), "11|older|0|1|0|0|0|0");
    EXPECT_EQ(Status(Exchange(server->port(), TableRequest(292))), "404");
}

// Standard output nobody reads does not stop the server: the log goes to its own file, written on a
// thread of its own, and SIGHUP opens the file anew so that it can be rotated.
TEST_F(ScoreServerTest, StuckOutputNeverHangsItAndTheLogRotates) {
    StartServer({}, true);
    ASSERT_GT(server->port(), 0) << server->Errors();
    int answered = 0;
    for (int i = 0; i < 1500 && answered == i; i++)
        answered += Status(Exchange(server->port(), TableRequest())) == "200";
    EXPECT_EQ(answered, 1500);
    std::filesystem::rename(server->logFile(), server->logFile() + ".1");
    server->Signal(SIGHUP);
    ASSERT_TRUE(WaitFor([&] {
        Exchange(server->port(), Get("/rotated"));
        return server->Log().find("GET /rotated 404") != std::string::npos;
    }));
    EXPECT_EQ(server->Stop(), 0) << "SIGTERM ends it";
    EXPECT_NE(test::ReadBytes(server->logFile() + ".1").find("GET /tallix/tables/291/0.txt 200"),
              std::string::npos);
}

// At start the database is checked: a damaged one or an empty file is refused with a reason, instead
// of being served as empty tables.
TEST_F(ScoreServerTest, RefusesADamagedOrEmptyDatabaseAtStart) {
    const std::string file = temp.path() + "/score.db";
    test::WriteBytes(file, "");
    StartServer();
    EXPECT_EQ(server->port(), 0);
    EXPECT_EQ(server->exitStatus(), 1);
    EXPECT_NE(server->Errors().find("score.db is an empty file"), std::string::npos) << server->Errors();
    server.reset();

    std::filesystem::remove(file);
    StartServer();
    ASSERT_GT(server->port(), 0) << server->Errors();
    for (int i = 0; i < 40; i++) {
        Register("player" + std::to_string(i));
        ASSERT_EQ(SubmitScore(UploadPayload(ScoreRecord(i, i, std::string(30, 'n')))), "Score Saved");
    }
    server->Stop();
    std::string bytes = test::ReadBytes(file);
    ASSERT_GT(bytes.size(), 4u * 4096) << "several pages";
    for (size_t at = 4096; at + 4096 < bytes.size(); at += 4096)
        bytes.replace(at + 8, 64, std::string(64, '\x55'));
    test::WriteBytes(file, bytes);
    ASSERT_FALSE(server->Start());
    EXPECT_EQ(server->exitStatus(), 1);
    EXPECT_NE(server->Errors().find("score.db"), std::string::npos) << server->Errors();
}

TEST_F(ScoreServerTest, RefusesBadRequestsAndGoesOn) {
    StartServer();
    struct Case {
        std::string request, status;
    };
    const std::string payload = LoginPayload();
    const Case cases[] = {
        {"GET /" + std::string(20000, 'a') + " HTTP/1.0\n\n\r\n", "414"},
        {"GET /tallix/login.php?week=291&input=XYZ HTTP/1.0\n\n\r\n", "400"},
        {"GET /tallix/login.php?week=291&input=" + payload.substr(0, 40) + " HTTP/1.0\n\n\r\n", "400"},
        {"GET /tallix/scores.php?Week=291&Input=" + payload + " HTTP/1.0\n\n\r\n", "400"}, // no score
        {"GET /tallix/tables/291/x.txt HTTP/1.0\n\n\r\n", "404"},
        {"GET /index.html HTTP/1.0\n\n\r\n", "404"},
        {"POST /tallix/login.php HTTP/1.0\nContent-Length: 3\n\nabc\r\n", "405"},
        {"GET /x HTTP/1.0\nno colon here\n\n\r\n", "400"},
        {"GET /tallix/tables/291/0.txt HTTP/1.0\r\n\r\n", "200"}, // CR LF is fine too
    };
    for (const Case& c : cases) {
        const std::string reply = Exchange(server->port(), c.request);
        EXPECT_EQ(Status(reply), c.status) << c.request.substr(0, 80) << "\n" << reply;
    }
    EXPECT_TRUE(LoginToServer()) << "still answering";
}

} // namespace
} // namespace glimmet
