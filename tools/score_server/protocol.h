#pragma once
// What the score server answers to the three requests the game sends, read with the game's own
// Unscramble and its two keys:
//
//   GET /tallix/login.php?week=W&input=P     P = Scramble(name "|" block, DefaultKey),
//                                            block = Scramble(name "|" password, LoginKey)
//       a new name is registered: "Welcome!|" and the message of the day, one line per LF;
//       a known one: "Password Correct|" and the message of the day, or "WRONG PASSWORD"
//   GET /tallix/scores.php?Week=W&Input=P    P = Scramble(name "|" block "|" row, DefaultKey),
//       row = Score|Name|Badges|Timestamp|Level|mode|GameFlags|Quit|separator|Best1|...|Best30;
//       kept as the account's best of its week and table when the password is right and the row
//       holds what the game can send: "Score Saved", else "WRONG PASSWORD" or "Score Refused: why"
//   GET /tallix/tables/W/ID.txt              the best 30 players of table ID in week W, a pair of
//       lines each: Score|Name|Badges|Timestamp|Level|mode|GameFlags|Quit, then Best1|...|Best30
//
// W is the server's current week or an earlier one. A body is plain text the game can show: never an
// empty line (the game reads a body only up to the first one), never the text the game takes for an
// HTML page. A request that does not fit answers 4xx with a one-line reason; a database that fails
// answers 500; a server too busy to hash a password answers 503; an account or address that guessed
// too often answers 429 until its wait is over.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "guard.h"
#include "store.h"

namespace glimmet::server {

struct Request {
    std::string method, path, address;
    std::map<std::string, std::string> arguments;
};

struct Reply {
    int status = 200;
    std::string body;
    std::string problem; // for the log: what failed behind a 500, never a payload or a password
    // Set when the answer needs a password hash (or, with `write`, a write to the database): run it
    // on the hash pool (the writer pool), its result is the reply.
    std::function<Reply()> slow;
    bool write = false;
};

// Table bodies served lately, so that a popular table is read from the database a few times a second
// instead of on every request. An upload through this server drops its table at once; a change made
// elsewhere (another server process on the same PostgreSQL, a pruning by hand) shows within
// `seconds` (0: every read goes to the database). A body read while an upload dropped entries is not kept, so
// it cannot bring an older table back.
struct TableCache {
    std::mutex mutex;
    std::map<std::pair<int, int64_t>, std::pair<double, std::string>> bodies; // (week, table): (when, body)
    uint64_t generation = 0;                                                  // counts the drops
    double seconds = 0.25;
};

struct Service {
    Store store;
    std::vector<std::string> motd;
    int currentWeek = 0;
    unsigned hashMemoryMib = 64;
    GuessLimits limits;
    Verified verified;
    TableCache tables;
};

// Text as the game can show it and read it back: printable ASCII only, without "|" (the field
// separator) and without "<" and ">" (so no row reads as an HTML page); anything else becomes "_".
std::string CleanText(const std::string& text);

// The message of the day: the lines of motd.txt in folder (at most 19, cleaned, empty ones left out),
// or a few lines of our own when there is no such file.
std::vector<std::string> ReadMotd(const std::string& folder);

// The score row of an upload, checked field by field against what the game can send; false with the
// reason when it does not fit.
bool ReadScoreRow(const std::string& text, Scores& row, std::string& why);

Reply Answer(Service& service, const Request& request);

} // namespace glimmet::server
