// The store in PostgreSQL, for several server processes on one database: every call is one
// transaction (a batch of uploads included), the upsert settles two uploads of one account that race
// each other, and a commit is acknowledged only when PostgreSQL has made it durable.

#include <libpq-fe.h>

#include <functional>
#include <iterator>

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

// A connection with our settings, its statements not yet prepared (they need the tables).
PGconn* Connect(const std::string& url, std::string& error) {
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

// The writes, parsed and planned once per connection instead of on every call: an upload costs the
// database one execution, not a parse, a plan and an execution. Their plans have nothing to choose
// (a row goes in, or the key's own index finds the one it replaces). The reads are planned on every
// call with the values at hand: a prepared plan, once PostgreSQL settles on a generic one, is kept
// until the table's statistics change, and one made while the table was small may scan the whole
// table after a million rows came in.
const char* const Prepared[] = {sql::AddAccount, sql::SaveBest};

// The name a statement is prepared under on every connection, or nullptr for one run as it comes.
const char* PreparedName(const char* sql) {
    static const char* const names[] = {"add_account", "save_best"};
    for (size_t i = 0; i < std::size(Prepared); i++)
        if (sql == Prepared[i]) return names[i];
    return nullptr;
}

bool Prepare(PGconn* db, std::string& error) {
    for (const char* sql : Prepared) {
        PGresult* result = PQprepare(db, PreparedName(sql), sql, 0, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok) error = Problem(db, result);
        PQclear(result);
        if (!ok) return false;
    }
    return true;
}

PGconn* OpenConnection(const std::string& url, std::string& error) {
    PGconn* db = Connect(url, error);
    if (db != nullptr && !Prepare(db, error)) {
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

// A statement's parameters as the texts libpq sends.
std::vector<std::string> ParamTexts(const std::vector<Param>& params) {
    std::vector<std::string> texts;
    for (const Param& p : params)
        texts.push_back(std::holds_alternative<long long>(p) ? std::to_string(std::get<long long>(p))
                                                             : std::get<std::string>(p));
    return texts;
}

std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    return pointers;
}

// Runs one statement with its parameters as text, handing each result row to onRow.
bool Run(PGconn* db, const char* sql, const std::vector<Param>& params,
         const std::function<void(const PGresult*, int)>& onRow, std::string& error, int* changed = nullptr) {
    const std::vector<std::string> texts = ParamTexts(params);
    const std::vector<const char*> values = Pointers(texts);
    const int count = static_cast<int>(values.size());
    const char* name = PreparedName(sql);
    PGresult* result = name != nullptr
                           ? PQexecPrepared(db, name, count, values.data(), nullptr, nullptr, 0)
                           : PQexecParams(db, sql, count, nullptr, values.data(), nullptr, nullptr, 0);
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
    PGconn* db = Connect(store.location, error);
    if (db == nullptr) return false;
    const bool ok = MakeSchema(db, error) && Prepare(db, error);
    GiveBack(store, db);
    return ok;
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

// Every upsert of a batch sent at once in libpq's pipeline mode, then every result read: one round
// trip for the whole batch instead of one per row. The statements up to the pipeline's sync point are
// one transaction of their own, committed there (and made durable before the sync is answered), or
// rolled back whole when one fails: no BEGIN and COMMIT to parse and run, and the connection is idle
// again after a failure.
bool SendBatch(PGconn* db, const std::vector<PendingSave*>& batch, std::string& error) {
    bool sent = PQenterPipelineMode(db) == 1;
    for (size_t i = 0; i < batch.size() && sent; i++) {
        const std::vector<std::string> texts = ParamTexts(batch[i]->values);
        const std::vector<const char*> values = Pointers(texts);
        sent = PQsendQueryPrepared(db, PreparedName(sql::SaveBest), static_cast<int>(values.size()),
                                   values.data(), nullptr, nullptr, 0) == 1;
    }
    sent = sent && PQpipelineSync(db) == 1;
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
        return SendBatch(db, batch, error) && ReadBatchResults(db, batch.size(), error);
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
                    db, (std::string("EXPLAIN ") + query).c_str(), params,
                    [&](const PGresult* r, int i) { plan.push_back(what + ": " + Text(r, i, 0)); }, error))
                return false;
        }
        return true;
    });
}

} // namespace glimmet::server
