// dump_scores reads a score file the game saved, skipping a damaged line as the game does.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"
#include "support/temp_dir.h"

namespace glimmet {
namespace {

using namespace test;

// The tool's exit code, a colon, and what it printed.
std::string RunDumpScores(const std::string& args) {
    std::string cmd = std::string(GLIMMET_TOOLS_DIR) + "/dump_scores " + args + " > out.txt 2>&1";
    int status = std::system(cmd.c_str());
    return std::to_string(WEXITSTATUS(status)) + ":" + ReadBytes("out.txt");
}

Scores Record(int64_t score, int64_t timestamp, const std::string& name, int quit) {
    Scores record;
    record.Score = score;
    record.Timestamp = timestamp;
    record.Name = name;
    record.Quit = quit;
    return record;
}

TEST(DumpScores, PrintsTheSavedRecordsNewestFirstAndSkipsADamagedLine) {
    TempDir dir;
    MakeFolder("291");
    BuildDefaultKey();
    InitializeScores();
    ScoreList = {Record(4050, 100, "Bo", 0), Record(170, 300, "Ann Lee", 1), Record(20, 200, "Cy", 0)};
    ASSERT_TRUE(ChangeDir("291"));
    SaveScores(); // credentials, then the records newest first: Ann Lee, Cy, Bo
    ASSERT_TRUE(ChangeDir(".."));
    InitializeScores();
    EXPECT_EQ(RunDumpScores("291"), "0:170 1 300 Ann Lee\n20 0 200 Cy\n4050 0 100 Bo\n");

    std::string file = ReadBytes("291/nuscores.dat");
    size_t cyLine = file.find('\n', file.find('\n') + 1) + 1;
    file[cyLine + 4] = file[cyLine + 4] == 'A' ? 'B' : 'A'; // the check of Cy's line fails
    WriteBytes("291/nuscores.dat", file);
    EXPECT_EQ(RunDumpScores("291"), "0:170 1 300 Ann Lee\n4050 0 100 Bo\n");
}

TEST(DumpScores, FailsWithoutAFile) {
    TempDir dir;
    EXPECT_EQ(RunDumpScores(".").substr(0, 2), "1:");
    EXPECT_EQ(RunDumpScores("missing").substr(0, 2), "1:");
}

} // namespace
} // namespace glimmet
