#pragma once
// The server's records, in SQLite (the default: DATA/score.db) or in PostgreSQL (a postgresql:// URL),
// so that concurrent uploads never lose or corrupt a score and a restart keeps everything:
//
//   accounts (name, hash)   one per user name; hash is libsodium's argon2id string, salt included
//   best     (week, table_id, account, score, name, badges, timestamp, level, mode, flags, quit,
//             best, received, shown)
//       each account's best row of a week and table, as sent; best holds the 30 Best values,
//       received the server's clock in microseconds when that row came, which orders equal scores,
//       and shown the row's two lines of a table file, made once when the row is kept.
//       An upload that does not beat the account's row changes nothing, so the table grows with
//       the players, never with the uploads, and a read of the top rows is one index range.
//
// Every call may come from any thread: each takes a connection of its own from the store's idle
// ones (opening one when none is idle) and is one transaction. Every call that fails says why in
// `error` and leaves the store usable.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scores/score_file.h"

struct sqlite3;
struct pg_conn;

namespace glimmet::server {

enum class StoreKind { Sqlite, Postgres };

struct PendingSave;

struct Store {
    StoreKind kind = StoreKind::Sqlite;
    std::string location; // the SQLite file, or the PostgreSQL connection URL
    std::mutex mutex;
    // SQLite takes one writer at a time; our writers queue here, woken at once when it is their turn,
    // instead of polling the file lock with SQLite's growing sleeps.
    std::mutex sqliteWriter;
    std::vector<sqlite3*> idleSqlite;
    std::vector<pg_conn*> idlePostgres;
    // Uploads waiting to be written. The first to find a writer's place free writes every one queued
    // in one transaction, so that many uploads share one sync of the disk; the others wait for it.
    // SQLite takes one writer; PostgreSQL two, side by side.
    std::mutex saveMutex;
    std::vector<PendingSave*> queuedSaves;
    int writing = 0;
};

// What a call found: Yes and No are answers (found or not, added or already there), Failed is an error.
enum class Found { Yes, No, Failed };

// The database: "" keeps SQLite's score.db in dataFolder, a plain path names the SQLite file, and
// "postgresql://..." (or "postgres://...") uses that PostgreSQL database. Checks the database and
// makes the tables that are missing; false with a reason when it is damaged or cannot be reached.
bool OpenStore(Store& store, const std::string& database, const std::string& dataFolder, std::string& error);
void CloseStore(Store& store);

Found FindHash(Store& store, const std::string& name, std::string& hash, std::string& error);
// Yes: added; No: the name was taken meanwhile (by another request or another server process).
Found AddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error);

// Keeps row as the account's best of its week and table when it scores higher than what is kept.
bool SaveBest(Store& store, int week, const std::string& account, const Scores& row, std::string& error);

// The best rows of a table as shown (two lines each), highest score first, equal scores in the order
// they came in.
bool BestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
              std::string& error);

// The database's own account of how it runs a table read and an upload's look-up, one line each.
bool ExplainQueries(Store& store, std::vector<std::string>& plan, std::string& error);

// The number of a table: mode + 100 x level + 1000 x flags, as the game names it.
int64_t TableIdOf(const Scores& row);

// The 30 Best values as stored: "B1|B2|...|B30".
std::string BestText(const Scores& row);
// A row as a table file shows it: Score|Name|Badges|Timestamp|Level|mode|GameFlags|Quit, LF, the
// Best values.
std::string ShownText(const Scores& row);

// Milliseconds a statement waits for a lock before it gives up with an error.
constexpr int LockWaitMs = 5000;

// The statements both databases run, with $1.. parameters (SQLite reads them as well).
namespace sql {
inline const char* const FindHash = "SELECT hash FROM accounts WHERE name = $1";
inline const char* const AddAccount =
    "INSERT INTO accounts (name, hash) VALUES ($1, $2) ON CONFLICT DO NOTHING";
inline const char* const SaveBest =
    "INSERT INTO best (week, table_id, account, score, name, badges, timestamp, level, mode, flags, quit, "
    "best, "
    "received, shown) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14) "
    "ON CONFLICT (week, table_id, account) DO UPDATE SET score = excluded.score, name = excluded.name, "
    "badges = excluded.badges, timestamp = excluded.timestamp, level = excluded.level, mode = excluded.mode, "
    "flags = excluded.flags, quit = excluded.quit, best = excluded.best, received = excluded.received, "
    "shown = excluded.shown "
    "WHERE excluded.score > best.score";
inline const char* const BestRows =
    "SELECT shown FROM best "
    "WHERE week = $1 AND table_id = $2 ORDER BY score DESC, received ASC, account ASC LIMIT $3";
inline const char* const FindBest =
    "SELECT score FROM best WHERE week = $1 AND table_id = $2 AND account = $3";
} // namespace sql

// The tables, their keys and the index that serves a table read, in SQL both databases take.
inline const char* const SchemaStatements[] = {
    "CREATE TABLE IF NOT EXISTS accounts (name TEXT PRIMARY KEY, hash TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS best (week INTEGER NOT NULL, table_id BIGINT NOT NULL, account TEXT NOT "
    "NULL, "
    "score BIGINT NOT NULL, name TEXT NOT NULL, badges INTEGER NOT NULL, timestamp BIGINT NOT NULL, "
    "level INTEGER NOT NULL, mode INTEGER NOT NULL, flags INTEGER NOT NULL, quit INTEGER NOT NULL, "
    "best TEXT NOT NULL, received BIGINT NOT NULL, shown TEXT NOT NULL, PRIMARY KEY (week, table_id, "
    "account))",
    "CREATE INDEX IF NOT EXISTS best_by_rank ON best (week, table_id, score DESC, received, account)",
};

} // namespace glimmet::server
