/*
 * Tests nuscores.dat through SaveScores and LoadScores: a first line holding the login name and
 * password scrambled with LoginKey, then one line of scrambled upper-case hex for each record.
 * Loading skips damaged lines, the list is kept newest first, and bars inside names are turned
 * into other bytes so fields cannot shift. Each test starts from BuildDefaultKey and an empty list
 * in its own TempDir.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/debug_log.h"
#include "platform/files.h"
#include "scores/score_file.h"
#include "scores/scramble.h"
#include "support/online.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace glimmet {
namespace {

using test::ScoreRecord;

class ScoreFile : public testing::Test {
  protected:
    void SetUp() override {
        BuildDefaultKey();
        InitializeScores();
    }
    void TearDown() override { InitializeScores(); }

    // Clears the list first so what follows reflects the file alone, even where LoadScores leaves
    // the list as it was, as it does for a missing file.
    void Reload() {
        ScoreList.clear();
        LoadScores();
    }

    test::TempDir dir;
};

TEST_F(ScoreFile, RoundTripsEveryField) {
    // A negative score beyond 32 bits and a large timestamp check that both travel as 64-bit
    // values.
    Scores full = ScoreRecord(-123456789012LL, 64605772799LL, "Flonder");
    full.Badges = 5;
    full.Level = 3;
    full.GameMode = 2;
    full.GameFlags = 9;
    full.Quit = 1;
    // Best is filled at indices 1 to 30, the thirty values a line carries after BestSeparator.
    for (int i = 1; i <= 30; i++) full.Best[static_cast<size_t>(i)] = i * 100;
    AddScore(full);
    AddScore(ScoreRecord(50, 64605772700LL, "  spaced  "));
    LoginName = "me";
    LoginPassword = "secret";
    SaveScores();
    const std::vector<Scores> saved = ScoreList;
    // Cleared so that only the file's first line can bring the credentials back.
    LoginName = LoginPassword = "";
    Reload();
    ASSERT_EQ(ScoreList.size(), 2u);
    const Scores& back = ScoreList[0];
    EXPECT_EQ(back.Score, full.Score);
    EXPECT_EQ(back.Timestamp, full.Timestamp);
    EXPECT_EQ(back.Name, "Flonder");
    EXPECT_EQ(back.Badges, 5);
    EXPECT_EQ(back.Level, 3);
    EXPECT_EQ(back.GameMode, 2);
    EXPECT_EQ(back.GameFlags, 9);
    EXPECT_EQ(back.Quit, 1);
    EXPECT_EQ(back.Best, full.Best);
    EXPECT_EQ(ScoreList[1].Name, "spaced"); // blanks around a name are not kept
    EXPECT_EQ(LoginName, "me");
    EXPECT_EQ(LoginPassword, "secret");
    EXPECT_EQ(PlayerName, "Flonder"); // the newest record's name
}

TEST_F(ScoreFile, EveryLineIsScrambledHex) {
    AddScore(ScoreRecord(10, 1, "A"));
    SaveScores();
    auto lines = *ReadTextLines("nuscores.dat");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Unscramble(lines[0], LoginKey), "|");
    // Fields run score, name, badges, timestamp, level, mode, flags and quit, then BestSeparator
    // and Best[1] to Best[30]; the leading 3 is the Best[1] that ScoreRecord sets.
    EXPECT_EQ(Unscramble(lines[1], ""), "10|A|0|1|0|0|0|0" + BestSeparator +
                                            "3|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
    for (const std::string& line : lines)
        EXPECT_EQ(line.find_first_not_of("0123456789ABCDEF"), std::string::npos);
}

TEST_F(ScoreFile, DamagedLinesAreSkippedAndTheRestLoads) {
    const std::string good1 = Scramble("300|Newest|0|30|0|0|0|0", "");
    const std::string good2 = Scramble("100|Oldest|0|10|0|0|0|0", "");
    std::string damaged = Scramble("200|Middle|0|20|0|0|0|0", "");
    // Changing one hex digit makes this line fail to read as a record; the empty line, "AB", a
    // bare bar and a line without bars fail as well.
    damaged[7] = damaged[7] == 'A' ? 'B' : 'A';
    test::WriteBytes("nuscores.dat", Scramble("u|p", LoginKey) + "\r\n" + good1 + "\r\n" + damaged +
                                         "\r\n\r\nAB\r\n|\r\n" + Scramble("no bars here", "") + "\r\n" +
                                         good2 + "\r\n");
    LoadScores();
    ASSERT_EQ(ScoreList.size(), 2u);
    EXPECT_EQ(ScoreList[0].Name, "Newest");
    EXPECT_EQ(ScoreList[1].Name, "Oldest");
    EXPECT_EQ(LoginName, "u");
}

TEST_F(ScoreFile, DamagedCredentialsReadAsXXX) {
    // A first line that does not read as a name and a password gives "XXX" for both, and the
    // records still load.
    test::WriteBytes("nuscores.dat", "0011\r\n" + Scramble("1|A|0|5|0|0|0|0", "") + "\r\n");
    LoadScores();
    EXPECT_EQ(LoginName, "XXX");
    EXPECT_EQ(LoginPassword, "XXX");
    EXPECT_EQ(ScoreList.size(), 1u);
}

TEST_F(ScoreFile, MissingOrEmptyFileChangesNothing) {
    AddScore(ScoreRecord(1, 1, "kept"));
    LoadScores();
    EXPECT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(PlayerName, "Player");
    // An empty file, unlike a missing one, clears the list and the credentials.
    test::WriteBytes("nuscores.dat", "");
    LoadScores();
    EXPECT_TRUE(ScoreList.empty());
    EXPECT_EQ(LoginName, "XXX");
}

TEST_F(ScoreFile, NewestFirstAndEqualTimesKeepTheirOrder) {
    // Times 50, 90, 50, 50: the later record goes first, and the three at 50 keep the order they
    // were added in, also after a save and reload.
    AddScore(ScoreRecord(1, 50, "first"));
    AddScore(ScoreRecord(2, 90, "later"));
    AddScore(ScoreRecord(3, 50, "second"));
    AddScore(ScoreRecord(4, 50, "third"));
    std::vector<std::string> names;
    for (const Scores& r : ScoreList) names.push_back(r.Name);
    const std::vector<std::string> expected = {"later", "first", "second", "third"};
    EXPECT_EQ(names, expected);
    SaveScores();
    Reload();
    names.clear();
    for (const Scores& r : ScoreList) names.push_back(r.Name);
    EXPECT_EQ(names, expected);
    EXPECT_LT(ScoreList[0].Compare(ScoreList[1]), 0);
    EXPECT_GT(ScoreList[1].Compare(ScoreList[0]), 0);
    EXPECT_EQ(ScoreList[1].Compare(ScoreList[2]), 0);
}

TEST_F(ScoreFile, NamesAndCredentialsCannotShiftFields) {
    // The name's bar becomes byte 0xA6 and the first character of BestSeparator becomes a comma,
    // so Score, Timestamp and Best keep their places; the password keeps its bars.
    Scores tricky = ScoreRecord(777, 5, "a|b" + BestSeparator + "c");
    tricky.Best[1] = 11;
    AddScore(tricky);
    LoginName = "us|er";
    LoginPassword = "pa|ss|word";
    SaveScores();
    Reload();
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Score, 777);
    EXPECT_EQ(ScoreList[0].Timestamp, 5);
    EXPECT_EQ(ScoreList[0].Best[1], 11);
    EXPECT_EQ(ScoreList[0].Name, "a\xA6"
                                 "b," +
                                     BestSeparator.substr(1) + "c"); // "|" reads back as the broken bar
    EXPECT_EQ(LoginName, "us\xA6"
                         "er");
    EXPECT_EQ(LoginPassword, "pa|ss|word");
}

TEST_F(ScoreFile, NegativeFieldsReadAsAbsoluteValuesExceptScoreAndTime) {
    // Badges, level, mode, flags, quit and Best[1] lose their minus sign; the x after Best[1] and
    // the missing entries read as 0.
    test::WriteBytes("nuscores.dat", Scramble("|", LoginKey) + "\r\n" +
                                         Scramble("-5|N|-1|-9|-2|-3|-4|-1" + BestSeparator + "-7|x", "") +
                                         "\r\n");
    LoadScores();
    ASSERT_EQ(ScoreList.size(), 1u);
    const Scores& r = ScoreList[0];
    EXPECT_EQ(r.Score, -5);
    EXPECT_EQ(r.Timestamp, -9);
    EXPECT_EQ(r.Badges, 1);
    EXPECT_EQ(r.Level, 2);
    EXPECT_EQ(r.GameMode, 3);
    EXPECT_EQ(r.GameFlags, 4);
    EXPECT_EQ(r.Quit, 1);
    EXPECT_EQ(r.Best[1], 7);
    EXPECT_EQ(r.Best[2], 0);
    EXPECT_EQ(r.Best[30], 0);
}

TEST_F(ScoreFile, FailedSaveKeepsTheOldFileAndLogs) {
    // The log is opened before the save and closed after it, so the failure line is in Debug.txt
    // when it is read.
    OpenLog();
    test::WriteBytes("nuscores.dat", "OLD\r\n");
    AddScore(ScoreRecord(1, 1, "x"));
    // Returns -1 when the save cannot run as an unprivileged user, and the test is then skipped.
    int result = test::RunInReadOnlyFolder(dir.path(), [] { return SaveScores() ? 1 : 0; });
    CloseLog();
    if (result == -1) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(result, 0) << "SaveScores reported a save";
    EXPECT_EQ(test::ReadBytes("nuscores.dat"), "OLD\r\n");
    EXPECT_EQ(ReadTextLines("Debug.txt")->front(), "\tnuscores.dat could not be written");
}

// A score file that is there but cannot be read is never replaced by the records of one run: it still
// holds every earlier game. The folder is open to all, so only the fix stops the replacement.
TEST_F(ScoreFile, UnreadableFileIsLeftAsItIs) {
    namespace fs = std::filesystem;
    AddScore(ScoreRecord(500, 500, "earlier"));
    SaveScores();
    const std::string before = test::ReadBytes("nuscores.dat");
    // The folder is writable by all while the file has no rights, so the unprivileged run could
    // replace the file but cannot read it.
    fs::permissions(dir.path(), fs::perms::all);
    fs::permissions("nuscores.dat", fs::perms::none);
    int result = test::RunUnprivileged([] {
        InitializeScores();
        LoadScores();
        AddScore(ScoreRecord(900, 900, "new"));
        SaveScores();
        return ScoreFileUnreadable ? 0 : 1;
    });
    // Rights are restored before the skip or the checks so that the file can be read back.
    fs::permissions("nuscores.dat", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(dir.path(), fs::perms::owner_all);
    if (result == -1) GTEST_SKIP() << "cannot run as an unprivileged user here";
    EXPECT_EQ(result, 0) << "the unreadable file was not noticed";
    EXPECT_EQ(test::ReadBytes("nuscores.dat"), before);
}

} // namespace
} // namespace glimmet
