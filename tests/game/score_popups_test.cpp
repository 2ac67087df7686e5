/*
 * Checks that AddOre adds its points to GameScore at once and puts a popup in OreList, which each
 * DrawOres call fades, lifts and draws as text until its 120th draw removes it.
 */
#include <gtest/gtest.h>

#include "display/toolkit.h"
#include "game/game_loop.h"
#include "game/score_popups.h"
#include "platform/draw_log.h"

namespace glimmet {
namespace {

class ScorePopups : public testing::Test {
  protected:
    void SetUp() override {
        InitializeScorePopups();
        ResetGame(); // a new game's score
        RecordDraws(true);
    }
    void TearDown() override {
        RecordDraws(false);
        InitializeScorePopups();
    }
};

TEST_F(ScorePopups, PointsCountAtOnceAndThePopupRisesAndFades) {
    AddOre(50, 132, 400, 255, 255, 0);
    EXPECT_EQ(GameScore, 50);
    std::vector<DrawRecord> drawn;
    for (int frame = 1; frame <= 121; frame++) {
        ClearDrawLog();
        DrawOres();
        for (const DrawRecord& d : DrawsOfKind(DrawKind::Text)) drawn.push_back(d);
    }
    ASSERT_EQ(drawn.size(), 120u); // drawn 120 times, then gone
    EXPECT_TRUE(OreList.empty());
    EXPECT_EQ(drawn.front().text, "50");
    // Alpha drops by 1/120 before each draw, so the first draw shows 119/120 and the 120th shows
    // 0.
    EXPECT_FLOAT_EQ(drawn.front().alpha, 119.0f / 120);
    EXPECT_FLOAT_EQ(drawn.back().alpha, 0);
    EXPECT_EQ(drawn.front().r, 255);
    EXPECT_EQ(drawn.front().b, 0);
}

TEST_F(ScorePopups, RemovingOneLeavesTheOthersInPlace) {
    AddOre(20, 0, 0, 255, 255, 0);
    for (int i = 0; i < 60; i++) DrawOres();
    AddOre(150, 0, 0, 255, 255, 0);
    AddOre(50, 0, 0, 255, 255, 0); // two in one frame: both shown
    for (int i = 0; i < 60; i++) DrawOres();
    ASSERT_EQ(OreList.size(), 2u);
    EXPECT_EQ(OreList[0].n, 150);
    // The 150 popup has had 60 draws at 0.25 each: 0 - 60 × 0.25 = -15; the 20 popup, 120 draws
    // old, is gone.
    EXPECT_FLOAT_EQ(OreList[0].y, -15);
    EXPECT_EQ(GameScore, 220);
}

} // namespace
} // namespace glimmet
