#pragma once
// The two databases behind store.h, one set of functions each; store.cpp picks by the store's kind.

#include <condition_variable>
#include <mutex>
#include <variant>
#include <vector>

#include "store.h"

namespace glimmet::server {

bool OpenSqlite(Store& store, std::string& error);
void CloseSqlite(Store& store);
Found SqliteFindHash(Store& store, const std::string& name, std::string& hash, std::string& error);
Found SqliteAddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error);
void SqliteSaveBatch(Store& store, const std::vector<PendingSave*>& batch);
bool SqliteBestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
                    std::string& error);
bool SqliteExplain(Store& store, std::vector<std::string>& plan, std::string& error);

bool OpenPostgres(Store& store, std::string& error);
void ClosePostgres(Store& store);
Found PostgresFindHash(Store& store, const std::string& name, std::string& hash, std::string& error);
Found PostgresAddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error);
void PostgresSaveBatch(Store& store, const std::vector<PendingSave*>& batch);
bool PostgresBestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
                      std::string& error);
bool PostgresExplain(Store& store, std::vector<std::string>& plan, std::string& error);

// Open connections kept for the next call, at most IdleConnections of them, under the store's mutex.
constexpr size_t IdleConnections = 16;

// An idle connection, or nullptr when none is kept.
template <typename Connection> Connection* TakeIdle(Store& store, std::vector<Connection*>& idle) {
    std::lock_guard lock(store.mutex);
    if (idle.empty()) return nullptr;
    Connection* db = idle.back();
    idle.pop_back();
    return db;
}

// Keeps the connection for the next call; false when enough are kept already (the caller closes it).
template <typename Connection> bool KeepIdle(Store& store, std::vector<Connection*>& idle, Connection* db) {
    std::lock_guard lock(store.mutex);
    if (idle.size() >= IdleConnections) return false;
    idle.push_back(db);
    return true;
}

// A statement's parameter: a number or a text.
using Param = std::variant<long long, std::string>;

// One upload waiting to be written, and what became of it. A batch is one transaction: it is written
// whole or not at all, and every upload in it gets the same outcome.
struct PendingSave {
    std::vector<Param> values;    // sql::SaveBest's
    std::string key;              // week, table and account: batches take their rows in this order
    std::condition_variable wake; // under the store's saveMutex: done, or a writer's place is free
    bool done = false;
    bool ok = false;
    std::string error;
};

// The values of an upload in the order of sql::SaveBest's parameters.
std::vector<Param> SaveBestValues(int week, const std::string& account, const Scores& row);
// The server's clock in microseconds, the order of equal scores.
int64_t NowMicros();

} // namespace glimmet::server
