/*
 * Shared test helpers: ResetOnlineState returns keys, scores, online state, tables, mode, level
 * and flags to their start and sets fixed credentials, ScoreRecord builds a record, and Reply
 * wraps a body in an HTTP 200 answer.
 */
#include "support/online.h"

#include "base/state.h"
#include "online/score_protocol.h"
#include "scores/scramble.h"

namespace glimmet::test {

void ResetOnlineState() {
    BuildDefaultKey();
    InitializeScores();
    InitializeOnline();
    InitializeHiscoreTables();
    CurrentMode = CurrentLevel = CurrentFlags = 0;
    LoginName = "flonder";
    LoginPassword = "secret";
}

Scores ScoreRecord(int64_t score, int64_t timestamp, const std::string& name, int32_t mode) {
    Scores r;
    r.Score = score;
    r.Timestamp = timestamp;
    r.Name = name;
    r.GameMode = mode;
    r.Best[1] = 3;
    return r;
}

std::string Reply(const std::string& body) {
    return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + body;
}

} // namespace glimmet::test
