#include "protocol.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "base/fields.h"
#include "scores/dates.h"
#include "scores/scramble.h"

namespace glimmet::server {

namespace {

constexpr size_t MaxPayload = 4096; // hex digits; an upload needs about a thousand
constexpr size_t MinCredential = 4;
constexpr size_t MaxName = 40;
constexpr size_t MaxPassword = 100;
constexpr size_t MaxRowName = 40;
constexpr int TableRows = 30;
constexpr long long Int32Max = 2147483647;
const std::string TablesPrefix = "/tallix/tables/";

// What the game can put in a row. Score, Badges and the Best values are 32-bit counts that only grow
// from 0; Timestamp is calendar seconds, no later than the last second of year 9999; Quit is 0 or 1.
// A table is named by mode + 100 x level + 1000 x flags, so within these ranges every table has one
// name, and that name fits the nine digits a table path may hold.
struct Range {
    const char* field;
    long long low, high;
};
const Range ScoreRange{"score", 0, Int32Max};
const Range BadgesRange{"badges", 0, Int32Max};
const Range TimestampRange{"timestamp", 0, CalendarSeconds(9999, 12, 31, 23, 59, 59)};
const Range LevelRange{"level", 0, 9};
const Range ModeRange{"mode", 0, 99};
const Range FlagsRange{"flags", 0, 999999};
const Range QuitRange{"quit", 0, 1};
const Range BestRange{"best", 0, Int32Max};

Reply Text(int status, const std::string& body) {
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

Reply Failure(const std::string& problem) {
    Reply reply = Text(500, "Server error, try again later");
    reply.problem = problem;
    return reply;
}

bool AllDigits(const std::string& text, size_t maxLength) {
    if (text.empty() || text.size() > maxLength) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsPayload(const std::string& text) {
    if (text.empty() || text.size() > MaxPayload || text.size() % 2 != 0) return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

std::string Argument(const std::map<std::string, std::string>& arguments, const std::string& key) {
    auto found = arguments.find(key);
    return found == arguments.end() ? "" : found->second;
}

// A whole field as a number in plain decimal within range: nothing before or after it, no overflow.
bool ReadNumber(const std::string& text, const Range& range, long long& value, std::string& why) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        why = std::string(range.field) + " is not a number";
        return false;
    }
    if (value < range.low || value > range.high) {
        why = std::string(range.field) + " " + text + " is out of range";
        return false;
    }
    return true;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

template <typename Field>
bool ReadField(const std::string& text, const Range& range, Field& field, std::string& why) {
    long long value = 0;
    if (!ReadNumber(text, range, value, why)) return false;
    field = static_cast<Field>(value);
    return true;
}

struct Payload {
    std::string name, password, rest;
};

// Finds name, password and what follows the credential block. A name may itself hold "|", so each
// "|" is tried in turn as the end of the name until the block after it unscrambles to that name.
bool ReadPayload(const std::string& input, Payload& payload) {
    const std::string outer = Unscramble(input, "");
    for (size_t bar = outer.find('|'); bar != std::string::npos; bar = outer.find('|', bar + 1)) {
        const std::string name = outer.substr(0, bar);
        size_t end = outer.find('|', bar + 1);
        const std::string inner = Unscramble(outer.substr(bar + 1, end - std::min(end, bar + 1)), LoginKey);
        if (inner.size() > name.size() && inner.compare(0, name.size() + 1, name + "|") == 0) {
            payload.name = name;
            payload.password = inner.substr(name.size() + 1);
            payload.rest = end == std::string::npos ? "" : outer.substr(end + 1);
            return true;
        }
    }
    return false;
}

bool UsableCredentials(const Payload& p) {
    for (char c : p.name)
        if (static_cast<unsigned char>(c) < 32) return false;
    return p.name.size() >= MinCredential && p.name.size() <= MaxName && p.password.size() >= MinCredential &&
           p.password.size() <= MaxPassword;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

bool KnownWeek(const Service& service, const std::string& text) {
    return AllDigits(text, 6) && std::stoi(text) >= 1 && std::stoi(text) <= service.currentWeek;
}

constexpr size_t MaxCachedTables = 10000;

// A fresh enough body of the table; otherwise the drop count to hand to KeepTable.
bool CachedTable(TableCache& cache, const std::pair<int, int64_t>& key, std::string& body,
                 uint64_t& generation) {
    std::lock_guard lock(cache.mutex);
    generation = cache.generation;
    auto found = cache.bodies.find(key);
    if (found == cache.bodies.end() || SteadySeconds() - found->second.first > cache.seconds) return false;
    body = found->second.second;
    return true;
}

void KeepTable(TableCache& cache, const std::pair<int, int64_t>& key, const std::string& body,
               uint64_t generation) {
    std::lock_guard lock(cache.mutex);
    // A drop since the read began: this body may be older than the upload that caused it.
    if (cache.seconds <= 0 || generation != cache.generation) return;
    if (cache.bodies.size() >= MaxCachedTables) cache.bodies.clear();
    cache.bodies[key] = {SteadySeconds(), body};
}

void DropTable(TableCache& cache, int week, int64_t table) {
    std::lock_guard lock(cache.mutex);
    cache.bodies.erase({week, table});
    cache.generation++;
}

// The outcome of a password check, and what to answer for it.
enum class Check { Registered, Correct, Wrong, Failed };
using Finish = std::function<Reply(Check, const std::string& problem)>;

// The slow part of a check: the hash, on the hash pool.
Reply VerifyOrRegister(Service& service, const Payload& p, const std::string& address, bool known,
                       const std::string& hash, bool registerNew, const Finish& deferred) {
    // Already on a pool thread: a write the answer asks for is done here.
    const Finish finish = [&deferred](Check check, const std::string& problem) {
        Reply reply = deferred(check, problem);
        return reply.slow ? reply.slow() : reply;
    };
    std::string error, stored = hash;
    if (!known && registerNew) {
        const std::string fresh = HashPassword(p.password, service.hashMemoryMib);
        if (fresh.empty()) return finish(Check::Failed, "the password hash could not be made");
        switch (AddAccount(service.store, p.name, fresh, error)) {
        case Found::Yes:
            RememberVerified(service.verified, p.name, p.password);
            return finish(Check::Registered, "");
        case Found::Failed:
            return finish(Check::Failed, error);
        case Found::No: // registered meanwhile by another request: check against that account
            if (FindHash(service.store, p.name, stored, error) != Found::Yes)
                return finish(Check::Failed, error);
            break;
        }
    }
    if (!PasswordMatches(stored, p.password)) {
        CountFailure(service.limits, p.name, address);
        return finish(Check::Wrong, "");
    }
    RememberVerified(service.verified, p.name, p.password);
    CountSuccess(service.limits, p.name);
    return finish(Check::Correct, "");
}

// Checks name and password, registering an unknown name when registerNew; the answer is what finish
// makes of the outcome, at once when no hash is needed, else on the hash pool.
Reply CheckPassword(Service& service, const Payload& p, const std::string& address, bool registerNew,
                    Finish finish) {
    if (const int wait = SecondsToWait(service.limits, p.name, address); wait > 0)
        return Text(429, "Too many wrong passwords: wait " + std::to_string(wait) + " s");
    // Accounts are never removed and their passwords never change, so a pair once verified holds for
    // good: no round trip to the database on a serving thread for a player's later uploads.
    if (IsVerified(service.verified, p.name, p.password)) {
        CountSuccess(service.limits, p.name);
        return finish(Check::Correct, "");
    }
    std::string hash, error;
    const Found known = FindHash(service.store, p.name, hash, error);
    if (known == Found::Failed) return finish(Check::Failed, error);
    if (known == Found::No && !registerNew) return finish(Check::Wrong, "");
    Reply later;
    later.slow = [&service, p, address, known, hash, registerNew, finish] {
        return VerifyOrRegister(service, p, address, known == Found::Yes, hash, registerNew, finish);
    };
    return later;
}

Reply AnswerLogin(Service& service, const std::string& input, const std::string& address) {
    Payload p;
    if (!ReadPayload(input, p)) return Text(400, "Unreadable payload");
    if (!UsableCredentials(p)) return Text(200, "WRONG PASSWORD");
    const std::string motd = Joined(service.motd);
    return CheckPassword(service, p, address, true, [motd](Check check, const std::string& problem) {
        switch (check) {
        case Check::Registered:
            return Text(200, "Welcome!|" + motd);
        case Check::Correct:
            return Text(200, "Password Correct|" + motd);
        case Check::Wrong:
            return Text(200, "WRONG PASSWORD");
        case Check::Failed:
            break;
        }
        return Failure(problem);
    });
}

Reply AnswerUpload(Service& service, int week, const std::string& input, const std::string& address) {
    Payload p;
    Scores row;
    std::string why;
    if (!ReadPayload(input, p)) return Text(400, "Unreadable payload");
    if (!ReadScoreRow(p.rest, row, why)) return Text(400, "Score Refused: " + why);
    if (!UsableCredentials(p)) return Text(200, "WRONG PASSWORD");
    Service* s = &service;
    const std::string account = p.name;
    return CheckPassword(service, p, address, false,
                         [s, week, account, row](Check check, const std::string& problem) {
                             if (check == Check::Failed) return Failure(problem);
                             if (check != Check::Correct) return Text(200, "WRONG PASSWORD");
                             Reply later; // the write waits for the disk: not on a serving thread
                             later.write = true;
                             later.slow = [s, week, account, row] {
                                 std::string error;
                                 if (!SaveBest(s->store, week, account, row, error)) return Failure(error);
                                 DropTable(s->tables, week, TableIdOf(row));
                                 return Text(200, "Score Saved");
                             };
                             return later;
                         });
}

Reply AnswerTable(Service& service, const std::string& path) {
    const std::string rest = path.substr(TablesPrefix.size());
    size_t slash = rest.find('/');
    const std::string week = rest.substr(0, slash);
    const std::string file = slash == std::string::npos ? "" : rest.substr(slash + 1);
    const std::string id = file.size() > 4 ? file.substr(0, file.size() - 4) : "";
    if (!KnownWeek(service, week) || !file.ends_with(".txt") || !AllDigits(id, 9))
        return Text(404, "Not Found");
    const std::pair<int, int64_t> key{std::stoi(week), std::stoll(id)};
    std::string body;
    uint64_t generation = 0;
    if (CachedTable(service.tables, key, body, generation)) return Text(200, body);
    std::vector<std::string> rows;
    std::string error;
    if (!BestRows(service.store, key.first, key.second, TableRows, rows, error)) return Failure(error);
    body = Joined(rows);
    // Rows stored before names were cleaned are served clean too: the bars and line ends are the
    // format's own, every other character is held to what a name may hold.
    for (char& c : body)
        if (c != '\n' && (c < 32 || c > 126 || c == '<' || c == '>')) c = '_';
    KeepTable(service.tables, key, body, generation);
    return Text(200, body);
}

} // namespace

std::string CleanText(const std::string& text) {
    std::string clean = text;
    for (char& c : clean)
        if (c < 32 || c > 126 || c == '|' || c == '<' || c == '>') c = '_';
    return clean;
}

std::vector<std::string> ReadMotd(const std::string& folder) {
    std::vector<std::string> lines;
    std::ifstream file(folder + "/motd.txt", std::ios::binary);
    std::string line;
    while (lines.size() < 19 && std::getline(file, line)) {
        line = TrimBlanks(CleanText(TrimBlanks(line)));
        if (!line.empty() && line != "-+-") lines.push_back(line);
    }
    if (lines.empty())
        lines = {"Welcome to the weekly online hiscores.", "Refresh Scores shows this week's table;",
                 "your best score goes up when it makes the table."};
    return lines;
}

bool ReadScoreRow(const std::string& text, Scores& row, std::string& why) {
    const std::string marked = "|" + BestSeparator + "|";
    const size_t at = text.find(marked);
    if (at == std::string::npos) {
        why = "no score row";
        return false;
    }
    std::vector<std::string> fields = Split(text.substr(0, at), '|');
    const std::vector<std::string> best = Split(text.substr(at + marked.size()), '|');
    if (fields.size() < 8 || best.size() != 30) {
        why = "the row has the wrong number of fields";
        return false;
    }
    // A name typed with "|" in it spreads over several fields: they are its parts.
    std::string name = fields[1];
    for (size_t i = 2; i + 6 < fields.size(); i++) name += "|" + fields[i];
    const size_t n = fields.size();
    row = Scores{};
    row.Name = TrimBlanks(CleanText(name).substr(0, MaxRowName));
    bool ok = ReadField(fields[0], ScoreRange, row.Score, why) &&
              ReadField(fields[n - 6], BadgesRange, row.Badges, why) &&
              ReadField(fields[n - 5], TimestampRange, row.Timestamp, why) &&
              ReadField(fields[n - 4], LevelRange, row.Level, why) &&
              ReadField(fields[n - 3], ModeRange, row.GameMode, why) &&
              ReadField(fields[n - 2], FlagsRange, row.GameFlags, why) &&
              ReadField(fields[n - 1], QuitRange, row.Quit, why);
    for (size_t i = 0; ok && i < 30; i++) ok = ReadField(best[i], BestRange, row.Best[i + 1], why);
    return ok;
}

Reply Answer(Service& service, const Request& request) {
    if (request.method != "GET") return Text(405, "Method Not Allowed");
    const std::string& path = request.path;
    if (path == "/tallix/login.php" || path == "/tallix/scores.php") {
        const bool login = path == "/tallix/login.php";
        const std::string week = Argument(request.arguments, login ? "week" : "Week");
        const std::string input = Argument(request.arguments, login ? "input" : "Input");
        if (!KnownWeek(service, week))
            return Text(400, login ? "Bad week" : "Score Refused: not a week of this server");
        if (!IsPayload(input)) return Text(400, "Bad payload");
        return login ? AnswerLogin(service, input, request.address)
                     : AnswerUpload(service, std::stoi(week), input, request.address);
    }
    if (path.starts_with(TablesPrefix)) return AnswerTable(service, path);
    return Text(404, "Not Found");
}

} // namespace glimmet::server
