/*
 * Builds shell command lines for PostgreSQL's programs and runs them through popen, capturing
 * combined output and exit status. StartPostgres creates the folder and hands it to the postgres
 * user when running as root. It then runs initdb into data/, takes a free port and starts the
 * server with pg_ctl, which waits until the server accepts connections. Every path and argument
 * passes through Quoted before reaching the shell, and RunSql, and CreateDatabase through it,
 * reach the server with psql over the socket kept in the cluster folder.
 */
#include "support/postgres.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "support/loopback.h"

namespace glimmet::test {

namespace {

// The newest installed PostgreSQL's programs, or "" to find them on PATH.
std::string BinFolder() {
    // The folder name's leading number is its version, as atoi reads it; "16" gives 16, and a name
    // with no number gives 0.
    std::string best;
    int bestVersion = -1;
    std::error_code error;
    // When /usr/lib/postgresql is absent the error code absorbs the failure, the loop runs zero
    // times and "" is returned.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        const std::string name = entry.path().filename().string();
        const int version = std::atoi(name.c_str());
        if (version > bestVersion && std::filesystem::exists(entry.path() / "bin" / "initdb")) {
            bestVersion = version;
            best = (entry.path() / "bin").string() + "/";
        }
    }
    return best;
}

// A command run as the cluster's user: postgres when we are root.
std::string AsOwner(const std::string& command) {
    return geteuid() == 0 ? "runuser -u postgres -- " + command : command;
}

// Wraps text in single quotes for the shell; each quote inside closes the quoting, adds an escaped
// quote and reopens it, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Output and exit status of a shell command.
int Capture(const std::string& command, std::string& output) {
    output.clear();
    // Standard error joins standard output, so a failed command's complaint lands in output.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::array<char, 4096> buffer{};
    size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), got);
    // pclose gives the wait status, which is 0 only for a clean exit; -1 is returned when popen
    // itself failed.
    return pclose(pipe);
}

// The folder made the cluster user's own, and the test's folder holding it passable for that user
// (a temporary folder is made for its owner alone). Folders further up are left as they are.
bool HandOver(const std::string& folder) {
    if (geteuid() != 0) return true;
    const passwd* owner = getpwnam("postgres");
    if (owner == nullptr) return false;
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    struct stat facts {};
    // Adds search permission for others on the parent so the postgres user can reach the cluster
    // folder through it.
    if (stat(parent.c_str(), &facts) == 0 && (facts.st_mode & S_IXOTH) == 0)
        chmod(parent.c_str(), facts.st_mode | S_IXOTH);
    return chown(folder.c_str(), owner->pw_uid, owner->pw_gid) == 0;
}

std::string Psql(const PostgresCluster& cluster, const std::string& database) {
    return BinFolder() + "psql -X -q -A -t -v ON_ERROR_STOP=1 -h " + Quoted(cluster.folder) + " -p " +
           std::to_string(cluster.port) + " -U postgres -d " + Quoted(database);
}

} // namespace

bool StartPostgres(PostgresCluster& cluster, const std::string& folder) {
    cluster.folder = folder;
    std::filesystem::create_directories(folder);
    const std::string bin = BinFolder();
    std::string output;
    if (!HandOver(folder)) {
        cluster.problem = "there is no user postgres to run the cluster as";
        return false;
    }
    // Trust authentication lets every later connection in without a password; -N skips syncing to
    // disk to save time.
    if (Capture(AsOwner(bin + "initdb -D " + Quoted(folder + "/data") + " -A trust -U postgres -N"),
                output) != 0) {
        cluster.problem = "initdb failed: " + output;
        return false;
    }
    cluster.port = FreePort();
    // The socket goes into the cluster folder, which Psql then names with -h; the whole string is
    // quoted as the single argument of -o.
    const std::string settings = "-p " + std::to_string(cluster.port) + " -k " + Quoted(folder) +
                                 " -c listen_addresses=127.0.0.1 -c max_connections=200";
    // With -w pg_ctl returns only once the server is up, or fails after 120 seconds.
    if (Capture(AsOwner(bin + "pg_ctl -D " + Quoted(folder + "/data") + " -l " +
                        Quoted(folder + "/server.log") + " -o " + Quoted(settings) + " -w -t 120 start"),
                output) != 0) {
        cluster.problem = "pg_ctl start failed: " + output;
        return false;
    }
    cluster.running = true;
    return true;
}

void StopPostgres(PostgresCluster& cluster) {
    if (!cluster.running) return;
    std::string output;
    // Immediate mode stops without waiting for clients; the output is ignored and running is
    // cleared either way.
    Capture(AsOwner(BinFolder() + "pg_ctl -D " + Quoted(cluster.folder + "/data") + " -m immediate -w stop"),
            output);
    cluster.running = false;
}

bool CreateDatabase(const PostgresCluster& cluster, const std::string& name) {
    // Success is judged by the absence of "ERROR", which RunSql puts in front of the output of any
    // failed run.
    return RunSql(cluster, "postgres", "CREATE DATABASE " + name).find("ERROR") == std::string::npos;
}

std::string DatabaseUrl(const PostgresCluster& cluster, const std::string& name) {
    return "postgresql://postgres@127.0.0.1:" + std::to_string(cluster.port) + "/" + name;
}

std::string RunSql(const PostgresCluster& cluster, const std::string& database, const std::string& sql) {
    std::string output;
    if (Capture(AsOwner(Psql(cluster, database) + " -c " + Quoted(sql)), output) != 0)
        return "ERROR " + output;
    return output;
}

} // namespace glimmet::test
