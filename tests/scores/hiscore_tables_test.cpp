// The hiscore panel drawn into an open screen and read back from the draw log: ranking, pruning, the
// timeline, the selection by hover and click, the scroll zones and the detail box.
#include "scores/hiscore_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/draw_log.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/input_script.h"
#include "support/online.h"
#include "support/screen.h"

namespace glimmet {
namespace {

// Left edge and width of the panel given to DrawLocalTable; the scroll test places the mouse
// relative to PanelW as well.
constexpr int PanelX = 860, PanelW = 415;

using test::ScoreRecord;

class Hiscores : public test::ScreenTest {
  protected:
    // Clears tables and scores, parks the mouse at 0,0 where no row is hovered, and starts the
    // draw log, so each test reads only its own draws.
    void SetUp() override {
        test::ScreenTest::SetUp();
        InitializeHiscoreTables();
        InitializeScores();
        PointAt(0, 0);
        RecordDraws(true);
    }
    void TearDown() override {
        RecordDraws(false);
        InitializeScores();
        InitializeHiscoreTables();
    }
    static void PointAt(int x, int y) {
        MouseXPos = x;
        MouseYPos = y;
    }
    // Draws the table for a game mode, or with active 0 only ranks it, and returns its best score,
    // 0 when the mode has no records.
    static int Show(int mode = 0, int active = 1) {
        return DrawLocalTable(PanelX, PanelW, mode, 0, 0, active);
    }
    // Top of a ranking row: row 1 at ScreenH - 589 and 17 pixels per row, so row 2 is at ScreenH -
    // 572.
    static int RowY(int row) { return ScreenH - 589 + 17 * (row - 1); }
    static std::vector<int64_t> Ranking() {
        std::vector<int64_t> scores;
        for (int i = 1; i <= 25; i++)
            if (TableRows[static_cast<size_t>(i)] != nullptr)
                scores.push_back(TableRows[static_cast<size_t>(i)]->Score);
        return scores;
    }
    // The record shown in the detail box: its name is the text drawn at the box's top line.
    static std::string DetailName() {
        for (const DrawRecord& d : DrawsOfKind(DrawKind::Text))
            if (d.y == static_cast<float>(ScreenH - 725)) return d.text;
        return "";
    }
};

TEST_F(Hiscores, RanksTheTwentyFiveBestOfThirtyRisingScores) {
    // Scores run from 10 to 300, so the 25 best run from 300 down to 300 - 24 * 10 = 60 and the
    // five lowest drop out.
    for (int i = 1; i <= 30; i++) AddScore(ScoreRecord(i * 10, i));
    EXPECT_EQ(Show(0, 0), 300);
    std::vector<int64_t> ranking = Ranking();
    ASSERT_EQ(ranking.size(), 25u);
    EXPECT_EQ(ranking.front(), 300);
    EXPECT_EQ(ranking.back(), 60);
    EXPECT_EQ(TopLocal->Score, 300);
    EXPECT_TRUE(DrawLog.empty()) << "an inactive table only ranks";
}

TEST_F(Hiscores, AnEqualScoreRanksBelowTheNewerRecord) {
    AddScore(ScoreRecord(100, 1, "older"));
    AddScore(ScoreRecord(100, 2, "newer"));
    AddScore(ScoreRecord(50, 3, "low"));
    Show();
    EXPECT_EQ(TableRows[1]->Name, "newer");
    EXPECT_EQ(TableRows[2]->Name, "older");
    EXPECT_EQ(TableRows[3]->Name, "low");
}

TEST_F(Hiscores, ShowingATableKeepsItsFiftyNewestAndItsBestAndLeavesOtherTablesAlone) {
    // Mode 0 gets timestamps 1 to 60, the first three scoring 1001 to 1003; showing it keeps the
    // 50 newest (timestamps 11 to 60) and those three, removing the seven records 4 to 10, while
    // mode 1's five stay, so 65 - 7 = 58.
    for (int i = 1; i <= 60; i++)
        AddScore(ScoreRecord(i <= 3 ? 1000 + i : i, i)); // the 3 oldest are the best
    for (int i = 1; i <= 5; i++) AddScore(ScoreRecord(1, 100 + i, "other", 1));
    Show(0, 0);
    EXPECT_EQ(ScoreList.size(), 65u) << "an inactive table prunes nothing";
    Show();
    EXPECT_EQ(ScoreList.size(), 50u + 3 + 5);
    int others = 0, oldBest = 0;
    for (const Scores& r : ScoreList) {
        others += r.GameMode == 1 ? 1 : 0;
        oldBest += r.Score > 1000 ? 1 : 0;
        EXPECT_TRUE(r.GameMode == 1 || r.Timestamp > 10 || r.Score > 1000) << r.Timestamp;
    }
    EXPECT_EQ(others, 5);
    EXPECT_EQ(oldBest, 3);
    EXPECT_EQ(Ranking().front(), 1003) << "the ranking still points at live records";
}

TEST_F(Hiscores, AnEmptyTableDrawsNoRowsPointsOrBoxAndKeepsTheTopRecord) {
    AddScore(ScoreRecord(70, 1));
    Show();
    // A mark for row 1 left from the earlier table; the empty mode 4 must draw no detail box for
    // it.
    SelectedMark = 1001;
    RecordDraws(true);
    EXPECT_EQ(Show(4), 0);
    EXPECT_EQ(TopLocal->Score, 70);
    EXPECT_EQ(CountDraws(DrawKind::Text), 0);
    EXPECT_EQ(CountDraws(DrawKind::Image), 0);
}

TEST_F(Hiscores, ALoneZeroSitsOnTheBaseline) {
    AddScore(ScoreRecord(0, 1));
    Show();
    const DrawRecord* point = FindImageDraw(IconsSmooth, 7);
    ASSERT_NE(point, nullptr);
    // A score of 0 has timeline height 0, so the point sits on the baseline ScreenH - 10, offset
    // by the same 8 and half image height that the any-size test takes off again.
    EXPECT_EQ(point->y, static_cast<float>(ScreenH - 10 - 8 + ImageHeight(IconsSmooth) / 2));
}

TEST_F(Hiscores, LongNamesAreCutInTheRankingAndWholeInTheBox) {
    const std::string name = "Abcdefghijklmnopqrstuvwxyz0123";
    AddScore(ScoreRecord(5, 1, name));
    PointAt(PanelX + 20, RowY(1) + 5);
    Show();
    // The ranking cuts the 30-character name to its first 24, while the detail box shows it whole
    // and the score padded to 12 digits.
    EXPECT_TRUE(TextDrawn(name.substr(0, 24)));
    EXPECT_EQ(DetailName(), name);
    EXPECT_TRUE(TextDrawn("000000000005"));
}

// With the real fonts at 800 x 600, 24 wide letters are wider than the name's column: the name is cut
// to what fits before its score, while a narrow name keeps its 24 characters.
TEST_F(Hiscores, AWideNameIsCutToItsColumnBeforeTheScore) {
    // Copies the real font files into the run's folder and reopens the screen so text widths come
    // from those fonts.
    for (const char* face : {"SVBasicManual.ttf", "November.ttf", "Blue Highway.ttf", "Acknowledge TT BRK.ttf"})
        std::filesystem::copy_file(std::string(GLIMMET_RUN_DIR "/Files/Common/") + face,
                                   run.FilesPath() + "/Common/" + face);
    run.OpenScreen();
    RecordDraws(true);
    const std::string wide(24, 'W'), narrow = "iiiiiiiiiiiiiiiiiiiiiiiiii";
    AddScore(ScoreRecord(999999999999, 2, wide));
    AddScore(ScoreRecord(5, 1, narrow));
    Show();
    SetFont(NamedFont[FontSmall]);
    // The 12-digit score is drawn right-aligned to end at PanelX + PanelW + 1, so scoreLeft is
    // where it starts.
    const int scoreLeft = PanelX + PanelW + 1 - TextWidth("999999999999");
    std::string shown;
    for (const DrawRecord& d : DrawsOfKind(DrawKind::Text))
        if (d.y == static_cast<float>(RowY(1))) shown = d.text == "999999999999" ? shown : d.text;
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.size(), wide.size());
    EXPECT_EQ(shown, wide.substr(0, shown.size()));
    // The name starts at PanelX + 9 and must end at least 4 pixels before the score.
    EXPECT_LE(PanelX + 9 + TextWidth(shown), scoreLeft - 4);
    EXPECT_TRUE(TextDrawn(narrow.substr(0, 24)));
}

TEST_F(Hiscores, HoverSelectsAndAClickedMarkSurvivesTheMouseMovingAway) {
    AddScore(ScoreRecord(300, 1, "first"));
    AddScore(ScoreRecord(200, 2, "second"));
    PointAt(PanelX + 20, RowY(2) + 5);
    Show();
    EXPECT_EQ(DetailName(), "second") << "hovering selects without a click";
    EXPECT_EQ(SelectedMark, 0);
    PointAt(0, 0);
    RecordDraws(true);
    Show();
    EXPECT_EQ(DetailName(), "");

    // A press held over row 1 marks it as 1001; after the release the mark stays, so moving away
    // still shows its record.
    PressMouse(1, AtOnce());
    PointAt(PanelX + 20, RowY(1) + 5);
    Show();
    EXPECT_EQ(SelectedMark, 1001);
    ReleaseMouse(1, AtOnce());
    PointAt(0, 0);
    RecordDraws(true);
    Show();
    EXPECT_EQ(DetailName(), "first");
}

TEST_F(Hiscores, ScrollZonesStopAtTheirEnds) {
    AddScore(ScoreRecord(1, 1));
    // Five pixels into the zone left of the panel raises GraphScroll to its cap of 1000, and a
    // point 20 pixels from the right edge lowers it back to 0.
    PointAt(ScreenW - (PanelW + 32) + 5, ScreenH - 100);
    for (int i = 0; i < 200; i++) Show();
    EXPECT_EQ(GraphScroll, 1000);
    PointAt(ScreenW - 20, ScreenH - 100);
    for (int i = 0; i < 200; i++) Show();
    EXPECT_EQ(GraphScroll, 0);
}

TEST_F(Hiscores, ScoresOfAnySizeStayInsideTheTimeline) {
    // The largest and smallest 64-bit scores, 2 to the 40th and a small score must all land within
    // the 150 pixels from ScreenH - 160 to ScreenH - 10.
    AddScore(ScoreRecord(std::numeric_limits<int64_t>::max(), 1));
    AddScore(ScoreRecord(std::numeric_limits<int64_t>::min(), 2));
    AddScore(ScoreRecord(int64_t{1} << 40, 3));
    AddScore(ScoreRecord(123, 4));
    Show();
    int points = 0;
    for (const DrawRecord& d : DrawsOfKind(DrawKind::Image)) {
        if (d.image != IconsSmooth) continue;
        points++;
        EXPECT_GE(d.y + 8 - ImageHeight(IconsSmooth) / 2, ScreenH - 160);
        EXPECT_LE(d.y + 8 - ImageHeight(IconsSmooth) / 2, ScreenH - 10);
    }
    EXPECT_EQ(points, 4);
}

TEST(TimelineHeight, ScalesOrdinaryScoresAndClampsTheRest) {
    struct Case {
        int64_t score;
        int32_t max;
        int height;
    };
    // Height is score * 150 / max held within 0 to 150: 50 of 100 gives 75, a negative score gives
    // 0, and a score far above max, even the largest 64-bit one, gives 150.
    const Case cases[] = {
        {0, 1, 0},
        {50, 100, 75},
        {100, 100, 150},
        {2147483647, 2147483647, 150},
        {std::numeric_limits<int64_t>::max(), 5, 150},
        {-3, 5, 0},
        {10, -7, 150}, // a maximum that is not positive counts as 1
        {10, 0, 150},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineHeight(c.score, c.max), c.height) << c.score << " / " << c.max;
}

} // namespace
} // namespace glimmet
