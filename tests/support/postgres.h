#pragma once
// A PostgreSQL cluster of the test's own: initdb and pg_ctl in a folder of the caller's, a free port
// on 127.0.0.1, a socket in the same folder, trust for local connections. When the tests run as root
// the cluster runs as the user postgres, since PostgreSQL refuses to run as root.

#include <string>

namespace glimmet::test {

struct PostgresCluster {
    std::string folder; // holds data/, the socket and server.log
    int port = 0;
    bool running = false;
    std::string problem; // why it did not start
};

// Makes and starts a cluster in folder (created here); false with cluster.problem set when PostgreSQL
// is not installed or will not start.
bool StartPostgres(PostgresCluster& cluster, const std::string& folder);
void StopPostgres(PostgresCluster& cluster);

// A new empty database in the cluster, and the URL the score server takes for it.
bool CreateDatabase(const PostgresCluster& cluster, const std::string& name);
std::string DatabaseUrl(const PostgresCluster& cluster, const std::string& name);

// Runs SQL with psql on a database of the cluster: its output (unaligned, tuples only), or "ERROR"
// followed by psql's complaint when it fails.
std::string RunSql(const PostgresCluster& cluster, const std::string& database, const std::string& sql);

} // namespace glimmet::test
