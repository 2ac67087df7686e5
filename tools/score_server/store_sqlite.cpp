// The store in SQLite: one file in write-ahead-log mode, so that table reads go on while an upload
// commits; every commit is synced before the upload is acknowledged.

#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>

#include "store_backends.h"

namespace glimmet::server {

namespace {

// One prepared statement, finalised when it goes out of scope.
struct Statement {
    // Owned: the destructor finalises it, and copying is deleted so it is never finalised twice.
    sqlite3_stmt* handle = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(handle); }
};

// A connection that could not even be allocated is null, so there is no message to ask it for.
std::string Problem(sqlite3* db) {
    return std::string("SQLite: ") + (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
}

// SQLite parameter slots count from 1, so params[i] goes to slot i + 1; SQLITE_TRANSIENT makes
// SQLite copy the text before returning.
bool Bind(sqlite3_stmt* statement, const std::vector<Param>& params) {
    for (size_t i = 0; i < params.size(); i++) {
        const int slot = static_cast<int>(i + 1);
        int result = SQLITE_OK;
        if (const auto* number = std::get_if<long long>(&params[i]))
            result = sqlite3_bind_int64(statement, slot, *number);
        else {
            const std::string& text = std::get<std::string>(params[i]);
            result = sqlite3_bind_text(statement, slot, text.data(), static_cast<int>(text.size()),
                                       SQLITE_TRANSIENT);
        }
        if (result != SQLITE_OK) return false;
    }
    return true;
}

// A NULL column gives an empty string; the byte count is used, so text holding zero bytes is kept
// whole.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text == nullptr ? ""
                           : std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// Runs one statement to its end, handing each row to onRow; false with the reason on any error.
bool Run(sqlite3* db, const std::string& sql, const std::vector<Param>& params,
         const std::function<void(sqlite3_stmt*)>& onRow, std::string& error) {
    // Finalised on every return below, including the error paths.
    Statement statement;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement.handle, nullptr) != SQLITE_OK ||
        !Bind(statement.handle, params)) {
        error = Problem(db);
        return false;
    }
    for (;;) {
        const int step = sqlite3_step(statement.handle);
        if (step == SQLITE_DONE) return true;
        if (step != SQLITE_ROW) {
            error = Problem(db);
            return false;
        }
        // Rows are handed on while the statement is still open; onRow reads them through the
        // handle.
        if (onRow) onRow(statement.handle);
    }
}

bool Exec(sqlite3* db, const std::string& sql, std::string& error) {
    return Run(db, sql, {}, nullptr, error);
}

sqlite3* OpenConnection(const std::string& path, int flags, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own per-connection lock, so each connection is used by one thread at
    // a time, taken from and given back to the idle ones.
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
        sqlite3_busy_timeout(db, LockWaitMs) != SQLITE_OK || !Exec(db, "PRAGMA synchronous = FULL", error)) {
        // A failed Exec has already written its reason; the other failures take SQLite's message.
        if (error.empty()) error = Problem(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

sqlite3* TakeConnection(Store& store, std::string& error) {
    sqlite3* db = TakeIdle(store, store.idleSqlite);
    return db != nullptr ? db : OpenConnection(store.location, SQLITE_OPEN_READWRITE, error);
}

// A connection goes back to the idle ones after a call; after an error it is closed, so that no
// half-finished transaction outlives the call.
void GiveBack(Store& store, sqlite3* db, bool healthy) {
    if (db == nullptr) return;
    // Autocommit off means a transaction is still open, so the connection is closed even if the
    // call reported success; KeepIdle may also decline it.
    if (healthy && sqlite3_get_autocommit(db) != 0 && KeepIdle(store, store.idleSqlite, db)) return;
    sqlite3_close(db);
}

// One call on a connection of the store's: work's result, the connection given back.
bool WithConnection(Store& store, std::string& error, const std::function<bool(sqlite3*)>& work) {
    // On failure TakeConnection has already set error.
    sqlite3* db = TakeConnection(store, error);
    if (db == nullptr) return false;
    const bool done = work(db);
    GiveBack(store, db, done);
    return done;
}

// SQLite would take a zero-length file as a new empty database, so it is refused before opening.
bool EmptyFile(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size == 0;
}

// The whole file read through once: a damaged page or index is found before the first request.
bool Intact(sqlite3* db, std::string& error) {
    std::vector<std::string> findings;
    if (!Run(
            db, "PRAGMA quick_check", {}, [&](sqlite3_stmt* s) { findings.push_back(ColumnText(s, 0)); },
            error))
        return false;
    // quick_check returns the single row "ok" when nothing is wrong; otherwise the first three
    // findings go into the message.
    if (findings.size() == 1 && findings[0] == "ok") return true;
    error = "the database is damaged:";
    for (size_t i = 0; i < findings.size() && i < 3; i++) error += " " + findings[i];
    return false;
}

bool HasTable(sqlite3* db, const std::string& name, bool& present, std::string& error) {
    present = false;
    // $1 is the only parameter, so it takes slot 1 from Bind.
    return Run(
        db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1", {name},
        [&](sqlite3_stmt*) { present = true; }, error);
}

// Tables, and the rows of a database from before the best rows: each account's best per week and
// table is kept, the first of equal scores.
bool MakeSchema(sqlite3* db, std::string& error) {
    // IMMEDIATE takes the write lock at once, so the schema and the copy of old rows commit or
    // roll back together.
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
    bool ok = true, oldUploads = false;
    for (const char* statement : SchemaStatements) ok = ok && Exec(db, statement, error);
    ok = ok && HasTable(db, "uploads", oldUploads, error);
    if (ok && oldUploads)
        ok = Exec(db,
                  "INSERT INTO best (week, table_id, account, score, name, badges, timestamp, level, mode, "
                  "flags, "
                  "quit, best, received, shown) SELECT week, table_id, account, score, name, badges, "
                  "timestamp, "
                  "level, mode, flags, quit, best, id, score || '|' || replace(name, '|', '_') || '|' || "
                  "badges || "
                  "'|' || timestamp || '|' || level || '|' || mode || '|' || flags || '|' || quit || "
                  "char(10) || "
                  "best FROM uploads WHERE true ORDER BY score DESC, id ASC "
                  "ON CONFLICT DO NOTHING",
                  error) &&
             Exec(db, "DROP TABLE uploads", error);
    std::string ignored;
    // ROLLBACK writes into a separate string so the first error stays the reported one.
    return Exec(db, ok ? "COMMIT" : "ROLLBACK", ok ? error : ignored) && ok;
}

} // namespace

bool OpenSqlite(Store& store, std::string& error) {
    // Without the memory statistics every allocation takes one lock shared by all connections, and
    // the serving threads then queue behind each other.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    if (EmptyFile(store.location)) {
        error = store.location + " is an empty file, not a database: move it away to start a new one";
        return false;
    }
    // Only here may the file be created; later connections open an existing one.
    sqlite3* db = OpenConnection(store.location, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    std::string mode;
    const bool ok =
        db != nullptr && Intact(db, error) &&
        Run(
            db, "PRAGMA journal_mode = WAL", {}, [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); }, error) &&
        MakeSchema(db, error);
    if (ok && mode != "wal") {
        error = "the database cannot use a write-ahead log (journal mode " + mode + ")";
        GiveBack(store, db, false);
        return false;
    }
    if (!ok) error = store.location + ": " + error;
    // A null db is ignored; a failed open or check closes the connection.
    GiveBack(store, db, ok);
    return ok;
}

void CloseSqlite(Store& store) {
    std::lock_guard lock(store.mutex);
    // Only idle connections are closed here.
    for (sqlite3* db : store.idleSqlite) sqlite3_close(db);
    store.idleSqlite.clear();
}

Found SqliteFindHash(Store& store, const std::string& name, std::string& hash, std::string& error) {
    bool found = false;
    const bool ok = WithConnection(store, error, [&](sqlite3* db) {
        return Run(
            db, sql::FindHash, {name}, [&](sqlite3_stmt* s) { hash = ColumnText(s, 0), found = true; },
            error);
    });
    return !ok ? Found::Failed : found ? Found::Yes : Found::No;
}

Found SqliteAddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error) {
    int added = 0;
    // Writers queue on this lock in-process rather than waiting out SQLite's busy timeout.
    std::lock_guard writer(store.sqliteWriter);
    const bool ok = WithConnection(store, error, [&](sqlite3* db) {
        if (!Run(db, sql::AddAccount, {name, hash}, nullptr, error)) return false;
        added = sqlite3_changes(db);
        return true;
    });
    // No inserted row is reported as No.
    return !ok ? Found::Failed : added == 1 ? Found::Yes : Found::No;
}

void SqliteSaveBatch(Store& store, const std::vector<PendingSave*>& batch) {
    std::lock_guard writer(store.sqliteWriter);
    std::string error;
    const bool ok = WithConnection(store, error, [&](sqlite3* db) {
        // One transaction, so the batch is synced once and commits or fails as a whole.
        if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
        bool written = true;
        for (size_t i = 0; i < batch.size() && written; i++)
            written = Run(db, sql::SaveBest, batch[i]->values, nullptr, error);
        std::string ignored;
        return written ? Exec(db, "COMMIT", error) : (Exec(db, "ROLLBACK", ignored), false);
    });
    // Every save in the batch gets the same result and reason.
    for (PendingSave* save : batch) {
        save->ok = ok;
        save->error = error;
    }
}

bool SqliteBestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
                    std::string& error) {
    // Rows are appended to what rows already holds.
    return WithConnection(store, error, [&](sqlite3* db) {
        return Run(
            db, sql::BestRows, {week, static_cast<long long>(tableId), count},
            [&](sqlite3_stmt* s) { rows.push_back(ColumnText(s, 0)); }, error);
    });
}

bool SqliteExplain(Store& store, std::vector<std::string>& plan, std::string& error) {
    return WithConnection(store, error, [&](sqlite3* db) {
        const std::pair<const char*, const char*> queries[] = {{"table read", sql::BestRows},
                                                               {"upload look-up", sql::FindBest}};
        for (const auto& [label, query] : queries) {
            const std::string what = label; // a plain name: lambdas below capture it
            // Every parameter of the query must be bound before it can be planned.
            std::vector<Param> params = {291LL, 0LL, what == "table read" ? Param{30LL} : Param{"x"}};
            if (!Run(
                    db, std::string("EXPLAIN QUERY PLAN ") + query, params,
                    [&](sqlite3_stmt* s) { plan.push_back(what + ": " + ColumnText(s, 3)); }, error))
                return false;
        }
        return true;
    });
}

} // namespace glimmet::server
