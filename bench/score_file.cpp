// SaveScores and LoadScores of a list of 10,000 records, the size of a long-played local table: the
// median of several runs each, in a temporary folder. A game saves the whole file after every record,
// so the save is on the way from the last game frame to the hiscore page. The figures are also printed
// as lines "BENCH name value".
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/state.h"
#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"

#include "support.h"

namespace {

using namespace glimmet;
using glimmet::bench::Median;
using glimmet::bench::NowMs;

constexpr int Records = 10000, Runs = 7;

std::vector<Scores> SampleRecords() {
    std::vector<Scores> list(Records);
    for (int i = 0; i < Records; i++) {
        Scores& r = list[static_cast<size_t>(i)];
        r.Score = 1000 + (i * 7919) % 250000;
        r.Timestamp = 1700000000 + i * 3600;
        r.Badges = i % 16;
        r.Name = "Player " + std::to_string(i % 500);
        for (int slot = 1; slot <= 30; slot++) r.Best[static_cast<size_t>(slot)] = (i + slot) % 97;
        r.Quit = i % 9 == 0 ? 1 : 0;
    }
    return list;
}

} // namespace

int main() {
    char folder[] = "/tmp/glimmet_bench_XXXXXX";
    if (mkdtemp(folder) == nullptr || !ChangeDir(folder)) {
        std::printf("no temporary folder\n");
        return 1;
    }
    BuildDefaultKey(); // the records' key, built at start
    const std::vector<Scores> records = SampleRecords();
    std::vector<double> saves, loads;
    for (int run = 0; run < Runs; run++) {
        InitializeScores();
        ScoreList = records;
        double start = NowMs();
        SaveScores();
        saves.push_back(NowMs() - start);
        InitializeScores();
        start = NowMs();
        LoadScores();
        loads.push_back(NowMs() - start);
    }
    std::printf("score file of %d records: SaveScores %.1f ms, LoadScores %.1f ms (%zu records read back)\n",
                Records, Median(saves), Median(loads), ScoreList.size());
    std::printf("BENCH savescores_ms %.2f\nBENCH loadscores_ms %.2f\n", Median(saves), Median(loads));
    std::remove((std::string(folder) + "/nuscores.dat").c_str());
    std::remove(folder);
    return ScoreList.size() == records.size() ? 0 : 1;
}
