// The store in PostgreSQL, for several server processes on one database: every statement is one
// transaction, the upsert settles two uploads of one account that race each other, and a commit is
// acknowledged only when PostgreSQL has made it durable.

#include <libpq-fe.h>

#include <functional>

#include "store_backends.h"

namespace glimmet::server {

namespace {

// The server writes its own log; PostgreSQL's notices (a table that already exists) go nowhere.
void IgnoreNotice(void*, const char*) {}

std::string Problem(PGconn* db, const PGresult* result) {
    std::string text = result != nullptr ? PQresultErrorMessage(result) : "";
    if (text.empty()) text = db != nullptr ? PQerrorMessage(db) : "out of memory";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    for (char& c : text)
        if (c == '\n') c = ' ';
    return "PostgreSQL: " + text;
}

PGconn* OpenConnection(const std::string& url, std::string& error) {
    PGconn* db = PQconnectdb(url.c_str());
    if (db == nullptr || PQstatus(db) != CONNECTION_OK) {
        error = Problem(db, nullptr);
        PQfinish(db);
        return nullptr;
    }
    PQsetNoticeProcessor(db, IgnoreNotice, nullptr);
    const std::string settings = "SET lock_timeout = " + std::to_string(LockWaitMs) +
                                 "; SET statement_timeout = " + std::to_string(4 * LockWaitMs);
    PGresult* result = PQexec(db, settings.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!ok) error = Problem(db, result);
    PQclear(result);
    if (!ok) {
        PQfinish(db);
        return nullptr;
    }
    return db;
}

PGconn* TakeConnection(Store& store, std::string& error) {
    PGconn* db = TakeIdle(store, store.idlePostgres);
    return db != nullptr ? db : OpenConnection(store.location, error);
}

// A connection that failed (the database restarted, the network broke) is closed, not kept: the next
// call opens a fresh one.
void GiveBack(Store& store, PGconn* db) {
    if (PQstatus(db) == CONNECTION_OK && PQtransactionStatus(db) == PQTRANS_IDLE &&
        KeepIdle(store, store.idlePostgres, db))
        return;
    PQfinish(db);
}

// Runs one statement with its parameters as text, handing each result row to onRow.
bool Run(PGconn* db, const std::string& sql, const std::vector<Param>& params,
         const std::function<void(const PGresult*, int)>& onRow, std::string& error, int* changed = nullptr) {
    std::vector<std::string> texts;
    for (const Param& p : params)
        texts.push_back(std::holds_alternative<long long>(p) ? std::to_string(std::get<long long>(p))
                                                             : std::get<std::string>(p));
    std::vector<const char*> values;
    for (const std::string& t : texts) values.push_back(t.c_str());
    PGresult* result = PQexecParams(db, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    const bool ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    if (!ok)
        error = Problem(db, result);
    else {
        if (onRow)
            for (int row = 0; row < PQntuples(result); row++) onRow(result, row);
        if (changed != nullptr) *changed = std::atoi(PQcmdTuples(result));
    }
    PQclear(result);
    return ok;
}

bool WithConnection(Store& store, std::string& error, const std::function<bool(PGconn*)>& work) {
    PGconn* db = TakeConnection(store, error);
    if (db == nullptr) return false;
    const bool done = work(db);
    GiveBack(store, db);
    return done;
}

std::string Text(const PGresult* result, int row, int column) {
    return std::string(PQgetvalue(result, row, column),
                       static_cast<size_t>(PQgetlength(result, row, column)));
}

// The tables, made under a lock of the database's own, so that two servers starting together do not
// both try to make them.
bool MakeSchema(PGconn* db, std::string& error) {
    bool ok = Run(db, "BEGIN", {}, nullptr, error) &&
              Run(db, "SELECT pg_advisory_xact_lock(7291001)", {}, nullptr, error);
    for (const char* statement : SchemaStatements) ok = ok && Run(db, statement, {}, nullptr, error);
    std::string ignored;
    return Run(db, ok ? "COMMIT" : "ROLLBACK", {}, nullptr, ok ? error : ignored) && ok;
}

} // namespace

bool OpenPostgres(Store& store, std::string& error) {
    return WithConnection(store, error, [&](PGconn* db) { return MakeSchema(db, error); });
}

void ClosePostgres(Store& store) {
    std::lock_guard lock(store.mutex);
    for (PGconn* db : store.idlePostgres) PQfinish(db);
    store.idlePostgres.clear();
}

Found PostgresFindHash(Store& store, const std::string& name, std::string& hash, std::string& error) {
    bool found = false;
    const bool ok = WithConnection(store, error, [&](PGconn* db) {
        return Run(
            db, sql::FindHash, {name}, [&](const PGresult* r, int i) { hash = Text(r, i, 0), found = true; },
            error);
    });
    return !ok ? Found::Failed : found ? Found::Yes : Found::No;
}

Found PostgresAddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error) {
    int added = 0;
    const bool ok = WithConnection(store, error, [&](PGconn* db) {
        return Run(db, sql::AddAccount, {name, hash}, nullptr, error, &added);
    });
    return !ok ? Found::Failed : added == 1 ? Found::Yes : Found::No;
}

namespace {

// Every statement of a batch sent at once in libpq's pipeline mode, then every result read: one round
// trip for the whole transaction instead of one per row. A statement that fails aborts the rest and
// leaves the transaction failed, so the connection is closed rather than kept.
bool SendBatch(PGconn* db, const std::vector<PendingSave*>& batch, std::string& error) {
    std::vector<std::vector<std::string>> texts;
    bool sent = PQenterPipelineMode(db) == 1 &&
                PQsendQueryParams(db, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    for (size_t i = 0; i < batch.size() && sent; i++) {
        std::vector<std::string> values;
        for (const Param& p : batch[i]->values)
            values.push_back(std::holds_alternative<long long>(p) ? std::to_string(std::get<long long>(p))
                                                                  : std::get<std::string>(p));
        std::vector<const char*> pointers;
        for (const std::string& v : values) pointers.push_back(v.c_str());
        sent = PQsendQueryParams(db, sql::SaveBest, static_cast<int>(pointers.size()), nullptr,
                                 pointers.data(), nullptr, nullptr, 0) == 1;
    }
    sent = sent && PQsendQueryParams(db, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1 &&
           PQpipelineSync(db) == 1;
    if (!sent) error = Problem(db, nullptr);
    return sent;
}

bool ReadBatchResults(PGconn* db, size_t statements, std::string& error) {
    bool ok = true;
    for (size_t i = 0; i < statements; i++) {
        while (PGresult* result = PQgetResult(db)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && ok) {
                ok = false;
                error = Problem(db, result);
            }
            PQclear(result);
        }
    }
    PGresult* sync = PQgetResult(db);
    if (PQresultStatus(sync) != PGRES_PIPELINE_SYNC && ok) {
        ok = false;
        error = Problem(db, sync);
    }
    PQclear(sync);
    return PQexitPipelineMode(db) == 1 && ok;
}

} // namespace

void PostgresSaveBatch(Store& store, const std::vector<PendingSave*>& batch) {
    std::string error;
    const bool ok = WithConnection(store, error, [&](PGconn* db) {
        return SendBatch(db, batch, error) && ReadBatchResults(db, batch.size() + 2, error);
    });
    for (PendingSave* save : batch) {
        save->ok = ok;
        save->error = error;
    }
}

bool PostgresBestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
                      std::string& error) {
    return WithConnection(store, error, [&](PGconn* db) {
        return Run(
            db, sql::BestRows, {week, static_cast<long long>(tableId), count},
            [&](const PGresult* r, int i) { rows.push_back(Text(r, i, 0)); }, error);
    });
}

bool PostgresExplain(Store& store, std::vector<std::string>& plan, std::string& error) {
    return WithConnection(store, error, [&](PGconn* db) {
        const std::pair<const char*, const char*> queries[] = {{"table read", sql::BestRows},
                                                               {"upload look-up", sql::FindBest}};
        for (const auto& [label, query] : queries) {
            const std::string what = label; // a plain name: lambdas below capture it
            std::vector<Param> params = {291LL, 0LL, what == "table read" ? Param{30LL} : Param{"x"}};
            if (!Run(
                    db, std::string("EXPLAIN ") + query, params,
                    [&](const PGresult* r, int i) { plan.push_back(what + ": " + Text(r, i, 0)); }, error))
                return false;
        }
        return true;
    });
}

} // namespace glimmet::server
