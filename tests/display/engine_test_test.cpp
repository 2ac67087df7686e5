#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "base/state.h"
#include "display/engine_test.h"
#include "display/frame.h"
#include "display/messages.h"
#include "display/toolkit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "support/screen.h"

namespace glimmet {
namespace {

// The engine test measures drawing cost; in the test mode each drawn image costs virtual time.
class EngineTestRun : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(OpenDisplay(800, 600, 0, 60, "engine test"));
        run.StartFrames();
    }

    std::vector<std::string> ResultLines() {
        std::vector<std::string> log = run.Log();
        auto start = std::find(log.begin(), log.end(), "Starting Engine Test");
        return std::vector<std::string>(start, log.end());
    }

    test::ScreenRun run;
};

TEST_F(EngineTestRun, FastMachineGetsNineTenthsOfTheLargestBatch) {
    SetImageDrawCost(0);
    EngineTest(60, 2);
    EXPECT_EQ(DrawLimit[1], 18000);
    EXPECT_EQ(DrawLimit[2], 500);
    EXPECT_EQ(DrawLimit[3], 500);
    EXPECT_EQ(Setting[SettingFrameskip], 0);
    EXPECT_EQ(OverlayOn, 0);
    const std::vector<std::string> expected = {"Starting Engine Test",
                                               "Aiming for 60,2",
                                               "Test Complete",
                                               "",
                                               "Engine Test Results",
                                               "",
                                               "\tMaximum Sprites Allowed for 60 Frames Per Second",
                                               "\tMain sprites : 18000",
                                               "\tGlowy Sprites : 500",
                                               "\tParticles : 500",
                                               "",
                                               ""};
    EXPECT_EQ(ResultLines(), expected);
}

TEST_F(EngineTestRun, SlowMachineFallsBackToFrameskip) {
    SetImageDrawCost(0.05); // 1000 sprites: 50 ms a frame
    EngineTest(60, 2);
    EXPECT_EQ(DrawLimit[1], 1000);
    EXPECT_EQ(DrawLimit[3], 500);
    EXPECT_EQ(Setting[SettingFrameskip], 1);
    EXPECT_EQ(Setting[SettingFrameskipByTest], 1) << "the test, not the player, chose it";
    ASSERT_EQ(MessageList.size(), 1u);
    EXPECT_EQ(MessageList[0].txt, FrameskipOnMessage);
    EXPECT_EQ(TargetFps, 30);
    std::vector<std::string> lines = ResultLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\tMain sprites : 0"), lines.end());
    EXPECT_EQ(lines[lines.size() - 2], "Settings Overwritten, Set to Default Lower Limits at 30fps.");
}

TEST_F(EngineTestRun, FrameskipAlreadyOnAimsAtThirty) {
    Setting[SettingFrameskip] = 1;
    SetImageDrawCost(0);
    EngineTest(60, 2);
    std::vector<std::string> lines = ResultLines();
    EXPECT_EQ(lines[1], "Aiming for 30,2");
    EXPECT_EQ(lines[lines.size() - 2], "Settings Overwritten, Set to Default Lower Limits at 30fps.");
}

// Frameskip an earlier test chose is measured again at the full rate and switched off when the pace
// holds; frameskip the player chose stays, and the test then aims at 30.
TEST_F(EngineTestRun, FrameskipTheTestChoseIsUndoneWhenThePaceHolds) {
    struct Case {
        int byTest;
        double drawCost; // virtual ms a sprite
        const char* aiming;
        int frameskip, byTestAfter;
        bool offLine;
    };
    const Case cases[] = {
        {1, 0, "Aiming for 60,2", 0, 0, true},     // a faster start: off again
        {1, 0.05, "Aiming for 60,2", 1, 1, false}, // still too slow: stays on, said again
        {0, 0, "Aiming for 30,2", 1, 0, false},    // chosen by hand: kept
    };
    for (const Case& c : cases) {
        Setting[SettingFrameskip] = 1;
        Setting[SettingFrameskipByTest] = c.byTest;
        MessageList.clear();
        SetImageDrawCost(c.drawCost);
        EngineTest(60, 2);
        std::vector<std::string> log = run.Log();
        auto last = std::find(log.rbegin(), log.rend(), "Starting Engine Test").base() - 1;
        std::vector<std::string> lines(last, log.end());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.aiming) << c.byTest << " " << c.drawCost;
        EXPECT_EQ(Setting[SettingFrameskip], c.frameskip) << c.byTest << " " << c.drawCost;
        EXPECT_EQ(Setting[SettingFrameskipByTest], c.byTestAfter) << c.byTest << " " << c.drawCost;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), FrameskipOffLine), c.offLine ? 1 : 0);
        EXPECT_EQ(MessageList.size(), c.frameskip == 1 && c.byTest == 1 ? 1u : 0u);
    }
}

// The maintainers' knob fixes the outcome both ways, whatever the drawing costs; a value that is not a
// whole number leaves the test to what it measures.
TEST_F(EngineTestRun, FixedSpritesDecideTheOutcomeOnAnyMachine) {
    struct Case {
        const char* fixed;
        double drawCost; // virtual ms a sprite
        int limit, frameskip;
    };
    const Case cases[] = {
        {"0", 0, 1000, 1},       // a fast machine held to nothing: frameskip, as on a slow one
        {"2000", 0.05, 1800, 0}, // a slow machine said to hold 2000: 60 frames a second
        {"2000x", 0, 18000, 0},  // not a number: measured
        {"-5", 0.05, 1000, 1},   // below 0: measured
    };
    for (const Case& c : cases) {
        setenv(FixedSpritesVariable, c.fixed, 1);
        Setting[SettingFrameskip] = 0;
        Setting[SettingFrameskipByTest] = 0;
        SetImageDrawCost(c.drawCost);
        EngineTest(60, 2);
        EXPECT_EQ(DrawLimit[1], c.limit) << c.fixed;
        EXPECT_EQ(Setting[SettingFrameskip], c.frameskip) << c.fixed;
    }
    unsetenv(FixedSpritesVariable);
    std::vector<std::string> log = run.Log();
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "\tBatches of up to 2000 sprites pass, as GLIMMET_ENGINE_TEST_SPRITES says"),
              1);
}

TEST_F(EngineTestRun, MediumMachineKeepsItsBudget) {
    // 0.009 ms a sprite: 1500 sprites still fit in a frame, 2000 do not.
    SetImageDrawCost(0.009);
    EngineTest(60, 2);
    EXPECT_EQ(DrawLimit[1], 1350); // a best of 1500, and no frameskip
    EXPECT_EQ(Setting[SettingFrameskip], 0);
}

TEST_F(EngineTestRun, DrawsInvisibleSpritesAndTheLogos) {
    SetImageDrawCost(0.05);
    RecordDraws(true);
    EngineTest(60, 2);
    int invisible = 0;
    for (const DrawRecord& d : DrawLog)
        if (d.kind == DrawKind::Image && d.alpha == 0 && d.scaleX == 2) invisible++;
    EXPECT_EQ(invisible,
              10 * 501 + 10 * 1001); // the warm-up batch and the failing one, k + 1 sprites a frame
}

} // namespace
} // namespace glimmet
