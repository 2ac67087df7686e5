/*
 * Sends each store call to the SQLite or PostgreSQL functions by the store's kind, and builds what
 * an upload stores. SaveBest groups concurrent uploads: each thread queues a PendingSave kept on
 * its own stack, and the first thread to find a writer's place free takes the whole queue, writes
 * it as one batch, marks every save in it done and wakes its owner. The store's saveMutex guards
 * the queue, the writer count and every done flag.
 */
#include "store.h"

#include <algorithm>
#include <chrono>

#include "store_backends.h"

namespace glimmet::server {

// Only the URL prefix picks PostgreSQL; any other text, the empty one included, is an SQLite path.
bool OpenStore(Store& store, const std::string& database, const std::string& dataFolder, std::string& error) {
    if (database.starts_with("postgresql://") || database.starts_with("postgres://")) {
        store.kind = StoreKind::Postgres;
        store.location = database;
        return OpenPostgres(store, error);
    }
    store.kind = StoreKind::Sqlite;
    store.location = database.empty() ? dataFolder + "/score.db" : database;
    return OpenSqlite(store, error);
}

void CloseStore(Store& store) {
    if (store.kind == StoreKind::Postgres)
        ClosePostgres(store);
    else
        CloseSqlite(store);
}

Found FindHash(Store& store, const std::string& name, std::string& hash, std::string& error) {
    return store.kind == StoreKind::Postgres ? PostgresFindHash(store, name, hash, error)
                                             : SqliteFindHash(store, name, hash, error);
}

Found AddAccount(Store& store, const std::string& name, const std::string& hash, std::string& error) {
    return store.kind == StoreKind::Postgres ? PostgresAddAccount(store, name, hash, error)
                                             : SqliteAddAccount(store, name, hash, error);
}

bool SaveBest(Store& store, int week, const std::string& account, const Scores& row, std::string& error) {
    // Only this save's address goes into the queue, so this thread must stay in the loop until a
    // writer has set done.
    PendingSave mine;
    mine.values = SaveBestValues(week, account, row);
    // Week 291, table 1302 and account "ann" give "291/1302/ann"; batches sort these as strings.
    mine.key = std::to_string(week) + "/" + std::to_string(TableIdOf(row)) + "/" + account;
    std::unique_lock lock(store.saveMutex);
    store.queuedSaves.push_back(&mine);
    // PostgreSQL: one batch fills while another commits; more at once only make the batches smaller.
    const int writers = store.kind == StoreKind::Postgres ? 2 : 1;
    while (!mine.done) {
        // An empty queue means another writer already took this save; wait for it to mark the save
        // done.
        if (store.writing >= writers || store.queuedSaves.empty()) {
            mine.wake.wait(lock);
            continue;
        }
        // A thread may write a batch that holds other threads' saves only, and then loops until
        // its own save is done.
        store.writing++;
        std::vector<PendingSave*> batch;
        batch.swap(store.queuedSaves);
        // Unlocked during the write, so that new uploads can queue for the next batch.
        lock.unlock();
        // Rows locked in one order by every server process: two batches never wait on each other.
        std::sort(batch.begin(), batch.end(),
                  [](const PendingSave* a, const PendingSave* b) { return a->key < b->key; });
        if (store.kind == StoreKind::Postgres)
            PostgresSaveBatch(store, batch);
        else
            SqliteSaveBatch(store, batch);
        // Relocked before done, writing and the queue are touched again.
        lock.lock();
        // Only the threads with something to do wake: the batch's own, and the first one queued when a
        // writer's place is free for it, not every thread waiting.
        for (PendingSave* save : batch) {
            save->done = true;
            save->wake.notify_one();
        }
        store.writing--;
        // The place just freed goes to the first save still queued, whose thread then writes the
        // next batch.
        if (!store.queuedSaves.empty()) store.queuedSaves.front()->wake.notify_one();
    }
    error = mine.error;
    return mine.ok;
}

bool BestRows(Store& store, int week, int64_t tableId, int count, std::vector<std::string>& rows,
              std::string& error) {
    rows.clear();
    return store.kind == StoreKind::Postgres ? PostgresBestRows(store, week, tableId, count, rows, error)
                                             : SqliteBestRows(store, week, tableId, count, rows, error);
}

bool ExplainQueries(Store& store, std::vector<std::string>& plan, std::string& error) {
    plan.clear();
    return store.kind == StoreKind::Postgres ? PostgresExplain(store, plan, error)
                                             : SqliteExplain(store, plan, error);
}

int64_t TableIdOf(const Scores& row) {
    // Mode 2, level 3 and flags 1 give 2 + 300 + 1000 = 1302.
    return row.GameMode + 100LL * row.Level + 1000LL * row.GameFlags;
}

std::string BestText(const Scores& row) {
    std::string text;
    for (int i = 1; i <= 30; i++)
        text += std::to_string(row.Best[static_cast<size_t>(i)]) + (i < 30 ? "|" : "");
    return text;
}

std::string ShownText(const Scores& row) {
    std::string text = RecordText(row);
    const size_t separator = text.find(BestSeparator);
    // The first separator becomes a line feed, giving the table file's two lines; without one, the
    // record stays a single line.
    return separator == std::string::npos ? text : text.replace(separator, BestSeparator.size(), "\n");
}

std::vector<Param> SaveBestValues(int week, const std::string& account, const Scores& row) {
    // The order must match parameters $1 to $14 of sql::SaveBest.
    return {week,
            static_cast<long long>(TableIdOf(row)),
            account,
            row.Score,
            row.Name,
            row.Badges,
            row.Timestamp,
            row.Level,
            row.GameMode,
            row.GameFlags,
            row.Quit,
            BestText(row),
            static_cast<long long>(NowMicros()),
            ShownText(row)};
}

int64_t NowMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace glimmet::server
