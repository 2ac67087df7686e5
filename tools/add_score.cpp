// Adds one record to a score file with the game's own reader and writer (LoadScores, AddScore,
// SaveScores), so a test can prepare a score file as the game would have left it.
//
// Usage: add_score FOLDER SCORE QUIT TIMESTAMP NAME   reads FOLDER/nuscores.dat when it is there and
// writes it back with the new record. Exits 1 when the folder cannot be entered or the file cannot be
// written, 2 on wrong arguments.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"

namespace {

bool ReadNumber(const char* text, long long& value) {
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    return end != text && *end == '\0';
}

} // namespace

int main(int argc, char** argv) {
    using namespace glimmet;
    long long score = 0, quit = 0, timestamp = 0;
    if (argc != 6 || !ReadNumber(argv[2], score) || !ReadNumber(argv[3], quit) ||
        !ReadNumber(argv[4], timestamp)) {
        std::fprintf(stderr, "usage: add_score FOLDER SCORE QUIT TIMESTAMP NAME\n");
        return 2;
    }
    if (!ChangeDir(argv[1])) {
        std::fprintf(stderr, "add_score: cannot enter %s\n", argv[1]);
        return 1;
    }
    BuildDefaultKey();
    InitializeScores();
    LoadScores();
    Scores record;
    record.Score = score;
    record.Quit = quit != 0 ? 1 : 0;
    record.Timestamp = timestamp;
    record.Name = argv[5];
    AddScore(record);
    SaveScores();
    // SaveScores reports a failure only in the debug log, which this tool does not open: read it back.
    InitializeScores();
    LoadScores();
    for (const Scores& saved : ScoreList)
        if (saved.Timestamp == record.Timestamp && saved.Name == record.Name && saved.Score == record.Score)
            return 0;
    std::fprintf(stderr, "add_score: nuscores.dat in %s could not be written\n", argv[1]);
    return 1;
}
