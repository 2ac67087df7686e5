// dump_scores reads a score file the game saved, skipping a damaged line as the game does.
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace glimmet {
namespace {

using namespace test;

TEST(DumpScores, PrintsTheSavedRecordsNewestFirstAndSkipsADamagedLine) {
    TempDir dir;
    MakeFolder("291");
    BuildDefaultKey();
    InitializeScores();
    ScoreList = {Scores{.Score = 4050, .Timestamp = 100, .Name = "Bo"},
                 Scores{.Score = 170, .Timestamp = 300, .Name = "Ann Lee", .Quit = 1},
                 Scores{.Score = 20, .Timestamp = 200, .Name = "Cy"}};
    ASSERT_TRUE(ChangeDir("291"));
    SaveScores(); // credentials, then the records newest first: Ann Lee, Cy, Bo
    ASSERT_TRUE(ChangeDir(".."));
    InitializeScores();
    EXPECT_EQ(RunTool("dump_scores", "291"), "0:170 1 300 Ann Lee\n20 0 200 Cy\n4050 0 100 Bo\n");

    std::string file = ReadBytes("291/nuscores.dat");
    size_t cyLine = file.find('\n', file.find('\n') + 1) + 1;
    file[cyLine + 4] = file[cyLine + 4] == 'A' ? 'B' : 'A'; // the check of Cy's line fails
    WriteBytes("291/nuscores.dat", file);
    EXPECT_EQ(RunTool("dump_scores", "291"), "0:170 1 300 Ann Lee\n4050 0 100 Bo\n");
}

TEST(DumpScores, FailsWithoutAFile) {
    TempDir dir;
    EXPECT_EQ(RunTool("dump_scores", ".").substr(0, 2), "1:");
    EXPECT_EQ(RunTool("dump_scores", "missing").substr(0, 2), "1:");
}

} // namespace
} // namespace glimmet
