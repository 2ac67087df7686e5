/*
 * Implements three guards, each under its own mutex. The first is per-account and per-address
 * failure counts that turn into waits. The second is a worker pool draining a bounded queue. The
 * third is a set of keyed digests of pairs already verified. Thin wrappers around libsodium's
 * argon2id hashing sit beside them. All times come from SteadySeconds, so waits ignore changes to
 * the wall clock. StartVerified draws the key used by every digest, and StopWorkPool lets the
 * workers drain the queue before joining them.
 */
#include "guard.h"

#include <sodium.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cmath>

namespace glimmet::server {

namespace {

constexpr size_t MaxTracked = 100000; // failure records kept before the faded ones are dropped
constexpr double AddressMemorySeconds = 3600;

// With free = 3, failures 1 and 2 wait 0, the third waits 2 s, the fourth 4 s and the fifth 8 s.
// The 900 s cap is reached at the twelfth failure, where 2^10 would be 1024.
double WaitAfter(int failures, int free) {
    if (failures < free) return 0;
    return std::min(LongestWaitSeconds, std::pow(2.0, failures - free + 1));
}

void Count(std::unordered_map<std::string, Failures>& table, const std::string& key, int free, double now) {
    // When the table is full, it drops entries whose wait has passed and whose last failure is
    // over an hour old. If none qualify, the table grows past MaxTracked anyway.
    if (table.size() >= MaxTracked)
        std::erase_if(table, [&](const auto& entry) {
            return entry.second.waitUntil < now && entry.second.last < now - AddressMemorySeconds;
        });
    Failures& f = table[key];
    // A count idle for an hour restarts from zero before this failure is added, for accounts as
    // well as addresses.
    if (f.last < now - AddressMemorySeconds) f.count = 0;
    f.count++;
    f.last = now;
    f.waitUntil = now + WaitAfter(f.count, free);
}

double Remaining(const std::unordered_map<std::string, Failures>& table, const std::string& key, double now) {
    auto found = table.find(key);
    // An unknown key or an expired wait gives 0.
    return found == table.end() ? 0 : std::max(0.0, found->second.waitUntil - now);
}

void RunJobs(WorkPool& pool) {
    // On Linux, PRIO_PROCESS with a thread id changes the nice value of this thread alone, not of
    // the serving threads.
    if (pool.niceness != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), pool.niceness);
    std::unique_lock lock(pool.mutex);
    for (;;) {
        pool.wake.wait(lock, [&] { return pool.stopping || !pool.queued.empty(); });
        // The queue is only empty after a wake when stopping is set, so every queued job runs
        // before the threads exit.
        if (pool.queued.empty()) return;
        std::function<void()> job = std::move(pool.queued.front());
        pool.queued.pop_front();
        // The job runs without the lock, so other threads can submit and take jobs meanwhile.
        lock.unlock();
        job();
        lock.lock();
    }
}

std::string PairDigest(const Verified& verified, const std::string& name, const std::string& password) {
    // The '\0' between the two parts keeps ("ab","c") and ("a","bc") from giving the same digest.
    const std::string pair = name + '\0' + password;
    unsigned char digest[crypto_generichash_BYTES];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(pair.data()),
                       pair.size(), reinterpret_cast<const unsigned char*>(verified.key.data()),
                       verified.key.size());
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

} // namespace

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int SecondsToWait(GuessLimits& limits, const std::string& account, const std::string& address) {
    const double now = SteadySeconds();
    std::lock_guard lock(limits.mutex);
    const double wait =
        std::max(Remaining(limits.accounts, account, now), Remaining(limits.addresses, address, now));
    // Rounds up, so 0.2 s left reads as 1, never as 0 while a wait remains.
    return static_cast<int>(std::ceil(wait));
}

void CountFailure(GuessLimits& limits, const std::string& account, const std::string& address) {
    const double now = SteadySeconds();
    std::lock_guard lock(limits.mutex);
    // Each failure counts against both the account and the address, with 3 and 10 free tries
    // respectively.
    Count(limits.accounts, account, FreeAccountFailures, now);
    Count(limits.addresses, address, FreeAddressFailures, now);
}

void CountSuccess(GuessLimits& limits, const std::string& account) {
    std::lock_guard lock(limits.mutex);
    // Clears only the account's record; the address keeps its count.
    limits.accounts.erase(account);
}

void StartWorkPool(WorkPool& pool, int threads, size_t queueLimit, int niceness) {
    pool.queueLimit = queueLimit;
    pool.niceness = niceness;
    for (int i = 0; i < threads; i++) pool.threads.emplace_back(RunJobs, std::ref(pool));
}

bool SubmitWork(WorkPool& pool, std::function<void()> job) {
    {
        std::lock_guard lock(pool.mutex);
        // A refused job is not run and not kept. With a queueLimit of 0, every job is refused.
        if (pool.stopping || pool.queued.size() >= pool.queueLimit) return false;
        pool.queued.push_back(std::move(job));
    }
    pool.wake.notify_one();
    return true;
}

void StopWorkPool(WorkPool& pool) {
    {
        std::lock_guard lock(pool.mutex);
        pool.stopping = true;
    }
    pool.wake.notify_all();
    for (std::thread& t : pool.threads) t.join();
    pool.threads.clear();
}

std::string HashPassword(const std::string& password, unsigned memoryMib) {
    char hash[crypto_pwhash_STRBYTES];
    // With memoryMib 64, each hash uses 67108864 bytes. Failure returns an empty string instead of
    // a hash.
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          static_cast<size_t>(memoryMib) * 1024 * 1024) != 0)
        return "";
    return hash;
}

bool PasswordMatches(const std::string& hash, const std::string& password) {
    // libsodium reads the cost parameters from the hash string itself, so hashes made with another
    // memoryMib still verify.
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void StartVerified(Verified& verified) {
    verified.key.resize(crypto_generichash_KEYBYTES);
    randombytes_buf(verified.key.data(), verified.key.size());
}

bool IsVerified(Verified& verified, const std::string& name, const std::string& password) {
    const std::string digest = PairDigest(verified, name, password);
    std::lock_guard lock(verified.mutex);
    return verified.digests.count(digest) > 0;
}

void RememberVerified(Verified& verified, const std::string& name, const std::string& password) {
    const std::string digest = PairDigest(verified, name, password);
    std::lock_guard lock(verified.mutex);
    // Empties the whole set rather than evicting one entry. The players dropped then go through
    // the slow hash once more.
    if (verified.digests.size() >= MaxRemembered) verified.digests.clear();
    verified.digests.insert(digest);
}

} // namespace glimmet::server
