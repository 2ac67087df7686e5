#pragma once
// What the online and score tests share: a fresh start, a score record, and a server's reply.

#include <cstdint>
#include <string>

#include "scores/score_file.h"

namespace glimmet::test {

// The scrambler's keys built, no local scores, the online state fresh, table 0 shown, and the user
// "flonder" with the password "secret".
void ResetOnlineState();

// A record by `name` with the game mode field `mode` (0: table 0; negative: a row of the online table),
// and Best[1] = 3 so that the Best values are seen to travel; every other field as a fresh record has it.
Scores ScoreRecord(int64_t score, int64_t timestamp, const std::string& name = "Flonder", int32_t mode = 0);

// A server's plain-text HTTP reply carrying `body`, headers ended by CR LF.
std::string Reply(const std::string& body);

} // namespace glimmet::test
