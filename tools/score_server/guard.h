#pragma once
// What keeps slow work from taking the server down: limits on password guessing, pools of threads for
// the deliberately slow password hash and for the database writes, and a memory of the pairs already
// checked.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glimmet::server {

// Failed password checks, per account and per client address. A few failures are free; after that each
// failure makes the account (or address) wait before its next try, twice as long as the time before,
// up to a quarter of an hour. A try while waiting is refused without a hash. A right password clears
// the account's count; an address's count fades an hour after its last failure.
struct Failures {
    int count = 0;
    double waitUntil = 0; // seconds on the steady clock
    double last = 0;
};

struct GuessLimits {
    std::mutex mutex;
    std::unordered_map<std::string, Failures> accounts;
    std::unordered_map<std::string, Failures> addresses;
};

constexpr int FreeAccountFailures = 3;
constexpr int FreeAddressFailures = 10;
constexpr double LongestWaitSeconds = 900;

double SteadySeconds();
// Whole seconds to wait before the next try of this account from this address; 0: try now.
int SecondsToWait(GuessLimits& limits, const std::string& account, const std::string& address);
void CountFailure(GuessLimits& limits, const std::string& account, const std::string& address);
void CountSuccess(GuessLimits& limits, const std::string& account);

// A fixed number of threads that run jobs the serving threads must not wait for, and a bounded queue
// before them. A job that finds the queue full is refused at once: the caller answers "busy" instead
// of holding a connection (and, for a password hash, 64 MiB of memory) for it. The hash threads run at
// a lower priority than the ones that serve requests, so that table reads keep their share of the
// processor; the threads that write uploads wait on the disk, not on the processor.
struct WorkPool {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queued;
    size_t queueLimit = 0;
    int niceness = 0;
    bool stopping = false;
    std::vector<std::thread> threads;
};

void StartWorkPool(WorkPool& pool, int threads, size_t queueLimit, int niceness);
bool SubmitWork(WorkPool& pool, std::function<void()> job); // false: full or stopping, job not run
void StopWorkPool(WorkPool& pool);                          // runs what is queued, then ends

// argon2id strings as libsodium makes them, with memoryMib of memory per hash.
std::string HashPassword(const std::string& password, unsigned memoryMib);
bool PasswordMatches(const std::string& hash, const std::string& password);

// Keyed digests of the name and password pairs verified since start: a player's later logins and
// uploads skip the slow hash. The key is drawn at start and never stored; the memory is cleared when
// it holds MaxRemembered pairs.
struct Verified {
    std::mutex mutex;
    std::string key;
    std::unordered_set<std::string> digests;
};
constexpr size_t MaxRemembered = 100000;

void StartVerified(Verified& verified);
bool IsVerified(Verified& verified, const std::string& name, const std::string& password);
void RememberVerified(Verified& verified, const std::string& name, const std::string& password);

} // namespace glimmet::server
