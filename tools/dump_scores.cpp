// Prints the records of a score file as the game reads them (the game's own LoadScores, damaged lines
// skipped), newest first, one line each:
//   Score Quit Timestamp Name
// numbers in decimal, separated by one space; the name is the rest of the line.
//
// Usage: dump_scores [FOLDER]   reads FOLDER/nuscores.dat (default: the current folder). Exits 1 when
// the folder or the file cannot be read, 0 otherwise (also for a file that holds no record).

#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"

int main(int argc, char** argv) {
    using namespace glimmet;
    if (argc > 2) {
        std::fprintf(stderr, "usage: dump_scores [FOLDER]\n");
        return 2;
    }
    if (argc == 2 && !ChangeDir(argv[1])) {
        std::fprintf(stderr, "dump_scores: cannot enter %s\n", argv[1]);
        return 1;
    }
    if (!FileExists("nuscores.dat")) {
        std::fprintf(stderr, "dump_scores: no nuscores.dat in %s\n", CurrentDir().c_str());
        return 1;
    }
    BuildDefaultKey();
    InitializeScores();
    LoadScores();
    for (const Scores& record : ScoreList)
        std::printf("%" PRId64 " %d %" PRId64 " %s\n", record.Score, record.Quit, record.Timestamp,
                    record.Name.c_str());
    return 0;
}
