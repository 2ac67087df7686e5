// The game frame by frame on small hand-made arenas (camera, movement, jump, touches, clock, top
// line), and whole games through PlayGame with the real level: quit from the pause menu, and a game
// that runs out of time, each ending with a record in the saved score file.
#include "game/game_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "app/shutdown.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/hooks.h"
#include "display/toolkit.h"
#include "game/level.h"
#include "game/score_popups.h"
#include "platform/area.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "scores/score_file.h"
#include "support/screen.h"

namespace glimmet {
namespace {

using namespace test;

void CopyGameFile(const std::string& name) {
    WriteBytes(name, ReadBytes(std::string(GLIMMET_RUN_DIR) + "/Files/291/" + name));
}

class Game : public testing::Test {
  protected:
    void SetUp() override {
        CopyGameFile("gfx.png");
        CopyGameFile("wall.png");
        run.OpenScreen();
        ASSERT_NE(TileSheet, 0);
    }
    void TearDown() override {
        PlayState = 0;
        PlayerName = "Player";
        std::fill(Arena.begin(), Arena.end(), 0);
    }

    // An empty arena with a floor under row `row` from column 0 to 99, the player standing at
    // (col, row) and the view already on the player's room.
    void FloorArena(int col, int row) {
        std::fill(Arena.begin(), Arena.end(), 0);
        for (int x = 0; x < 100; ++x) SetArenaCell(x, row + 1, CellWall);
        PlayerTX = col;
        PlayerTY = row;
        PlayerOX = 0;
        PlayerOY = 0;
        ResetGame();
        CamX = col / RoomW * RoomW;
        CamY = row / RoomH * RoomH;
    }

    // Return pressed on the name entry screen, `frame` frames from the mark. The screen waits for its
    // release without presenting, so the release goes by the clock, far beyond any game.
    void ConfirmNameAt(long frame) {
        PressKey(KeyReturn, AtFrame(FrameMark() + frame));
        ReleaseKey(KeyReturn, AtTime(Millis() + 200000));
    }

    // One game frame with exactly these keys held.
    void Step(std::set<int> keys = {}) {
        for (int key : {KeyArrowLeft, KeyArrowRight, KeyArrowUp, KeyZ}) {
            if (keys.count(key) != 0 && !held.count(key)) PressKey(key, AtOnce());
            if (keys.count(key) == 0 && held.count(key)) ReleaseKey(key, AtOnce());
        }
        held = keys;
        PollInput();
        GameFrame();
        ShowFrame(0);
    }

    ScreenRun run;
    std::set<int> held;
};

TEST_F(Game, ViewSlidesFromTheStartCellAndThePlayerWaitsForIt) {
    FloorArena(30, 20);
    CamX = PlayerTX; // as a new game starts: the view on the player's own cell
    CamY = PlayerTY;
    for (int frame = 1; frame <= 11; ++frame) {
        Step({KeyArrowRight});
        EXPECT_EQ(CamX, 30 - frame);
        EXPECT_EQ(CamY, std::max(20 - frame, 13));
        EXPECT_EQ(PlayerOX, 0) << "frame " << frame;
    }
    Step({KeyArrowRight}); // the view arrives at (18, 13) and the player moves in the same frame
    EXPECT_EQ(CamX, 18);
    EXPECT_EQ(PlayerOX, 8);
}

TEST_F(Game, LeavingTheRoomSidewaysFreezesThePlayerWhileTheViewMoves) {
    FloorArena(35, 20);
    int frozen = 0;
    for (int frame = 1; frame <= 40 && CamX != 36; ++frame) {
        int tx = PlayerTX, ox = PlayerOX, cam = CamX;
        Step({KeyArrowRight});
        if (PlayerTX == tx && PlayerOX == ox) {
            ++frozen;
            EXPECT_EQ(CamX, cam + 1) << "one cell a frame";
        }
    }
    EXPECT_EQ(CamX, 36);
    EXPECT_EQ(frozen, 17) << "the 18th frame of the slide already moves";
}

TEST_F(Game, FallingIntoTheRoomBelowFreezesUpToThirteenFrames) {
    FloorArena(20, 20);
    SetArenaCell(20, 21, CellEmpty); // a hole down to a floor in the room below
    for (int x = 0; x < 40; ++x) SetArenaCell(x, 30, CellWall);
    int frozen = 0; // frames in which the view moved and the player did not
    for (int frame = 1; frame <= 60 && !(CamY == 26 && PlayerTY >= 26); ++frame) {
        int ty = PlayerTY, oy = PlayerOY, cam = CamY;
        Step();
        if (CamY != cam && PlayerTY == ty && PlayerOY == oy) ++frozen;
    }
    EXPECT_EQ(CamY, 26);
    EXPECT_EQ(frozen, 12) << "the 13th frame of the slide already moves";
}

TEST_F(Game, LeftAndRightTogetherStandStillFacingRightAndWalking) {
    FloorArena(20, 20);
    Step({KeyArrowLeft});
    EXPECT_EQ(Facing, -1);
    PlayerOX = 0;
    RecordDraws(true);
    Step({KeyArrowLeft, KeyArrowRight});
    Step({KeyArrowLeft, KeyArrowRight});
    EXPECT_EQ(PlayerOX, 0);
    EXPECT_EQ(Facing, 1);
    int walking = 0;
    for (int f = 10; f <= 13; ++f) walking += CountImageDraws(TileSheet, f);
    EXPECT_GE(walking, 1);
    RecordDraws(false);
}

TEST_F(Game, JumpHeldFromTheTitleWaitsForItsRelease) {
    FloorArena(20, 20);
    for (int i = 0; i < 10; ++i) {
        Step({KeyZ});
        EXPECT_EQ(FallSpeed, 5) << "standing: landed, then gravity";
    }
    Step();
    Step({KeyArrowUp});
    EXPECT_EQ(FallSpeed, -128);
    Step();
    int rising = FallSpeed;
    Step({KeyZ}); // pressed again while rising: nothing
    EXPECT_EQ(FallSpeed, rising + 5);
}

TEST_F(Game, JumpWorksWithinFourteenFramesOfTheLastFloor) {
    for (int offFloor : {1, 7, 14, 15, 20}) {
        SCOPED_TRACE(offFloor);
        FloorArena(20, 20);
        Step();
        Step(); // standing: the latch is free
        SetArenaCell(20, 21, CellEmpty);
        for (int i = 1; i < offFloor; ++i) Step();
        Step({KeyArrowUp});
        EXPECT_EQ(FallSpeed == -128, offFloor <= 14);
    }
}

// One frame in which a sideways step carries the player from cell 20 into cell 21 while it falls,
// stands or rises: every rule after the step reads the cells around cell 21, the one it is in now.
TEST_F(Game, RulesAfterACellCrossingReadTheNewCellsNeighbours) {
    struct Case {
        const char* what;
        int floorCol;   // the only floor cell, under row 20 (-1: none)
        int ceilingCol; // the only ceiling cell, over row 20 (-1: none)
        int oy, fallSpeed, groundTime;
        int wantOY, wantFallSpeed, wantGroundTime;
    };
    const Case cases[] = {
        // Lands on the new cell's floor at once, instead of sinking 18 pixels into it.
        {"landing on the floor of the cell just entered", 21, -1, 2, 128, 0, 0, 5, 15},
        {"landing from above on the floor of the cell just entered", 21, -1, -10, 128, 0, 0, 5, 15},
        // Walking off an edge: the floor is behind, so no landing and no fresh ground time.
        {"walking off the edge of a floor", 20, -1, 0, 5, 15, 0, 10, 14},
        // Rising under the ceiling of the cell just entered: stopped by it.
        {"rising under the ceiling of the cell just entered", -1, 21, -10, -128, 0, -10, -123, 0},
        // Rising out from under a ceiling: it no longer holds the player back.
        {"rising out from under a ceiling", -1, 20, -10, -128, 0, -26, -123, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FloorArena(20, 20);
        for (int x = 0; x < 100; ++x) SetArenaCell(x, 21, CellEmpty);
        if (c.floorCol >= 0) SetArenaCell(c.floorCol, 21, CellWall);
        if (c.ceilingCol >= 0) SetArenaCell(c.ceilingCol, 19, CellWall);
        PlayerOX = 32;
        PlayerOY = c.oy;
        FallSpeed = c.fallSpeed;
        GroundTime = c.groundTime;
        JumpLatch = 1;
        Step({KeyArrowRight});
        EXPECT_EQ(PlayerTX, 21);
        EXPECT_EQ(PlayerOX, -24);
        EXPECT_EQ(PlayerTY, 20);
        EXPECT_EQ(PlayerOY, c.wantOY);
        EXPECT_EQ(FallSpeed, c.wantFallSpeed);
        EXPECT_EQ(GroundTime, c.wantGroundTime);
    }
}

TEST_F(Game, HealthZeroSurvivesAndTheNextHitEndsEvenAfterAGlimmet) {
    FloorArena(20, 20);
    Health = 20;
    SetArenaCell(20, 20, CellSpike);
    Step();
    EXPECT_EQ(Health, 0);
    EXPECT_EQ(EndReason, EndRunning);
    EXPECT_EQ(ArenaCell(20, 20), CellEmpty);
    SetArenaCell(20, 20, CellGlimmet);
    Step();
    EXPECT_EQ(Health, 1);
    EXPECT_EQ(GameScore, 50);
    SetArenaCell(20, 20, CellSpike2);
    Step();
    EXPECT_EQ(Health, 0);
    EXPECT_EQ(EndReason, EndSpent);
}

TEST_F(Game, ShieldTurnsSpikesIntoPointsAndLedgesLightUp) {
    FloorArena(20, 20);
    SetArenaCell(20, 20, CellShield);
    Step();
    EXPECT_EQ(ShieldTime, 359) << "set to 360, then the bubble's first frame";
    SetArenaCell(20, 20, CellSpike);
    RecordDraws(true);
    Step();
    EXPECT_EQ(Health, 100);
    EXPECT_EQ(GameScore, 150);
    EXPECT_EQ(CountImageDraws(TileSheet, CellShield), 1) << "the bubble";
    RecordDraws(false);
    SetArenaCell(20, 21, CellLedge);
    Step();
    EXPECT_EQ(ArenaCell(20, 21), CellWall);
    EXPECT_EQ(GameScore, 170);
}

TEST_F(Game, ClockRunsNinetySecondsAndATimeBonusReArmsTheBeeps) {
    FloorArena(20, 20);
    RecordDraws(true);
    Step();
    EXPECT_TRUE(TextDrawn("1:29"));
    EXPECT_TRUE(TextDrawn("00000000"));
    RecordDraws(false);
    int frames = 1;
    bool bonusTaken = false;
    while (EndReason == EndRunning && frames < 6000) {
        Step();
        ++frames;
        if (Clock == 100 && !bonusTaken) {
            bonusTaken = true;
            EXPECT_EQ(WarnAt, 60) << "beeps at 299, 239, 179 and 119";
            SetArenaCell(20, 20, CellTimeBonus);
            Step();
            ++frames;
            EXPECT_EQ(Clock, 699); // lifted to 700, then counted down
            Step();
            ++frames;
            EXPECT_EQ(WarnAt, 300);
            frames -= 600; // count the game as if no bonus had been taken
        }
    }
    EXPECT_EQ(frames, 5401);
}

TEST_F(Game, ScoreShowsItsLastEightDigits) {
    FloorArena(20, 20);
    GameScore = 123456789;
    RecordDraws(true);
    Step();
    EXPECT_TRUE(TextDrawn("23456789"));
    RecordDraws(false);
}

TEST_F(Game, MissingLevelPictureGivesAnEmptyArenaAndALogLine) {
    SetArenaCell(5, 5, CellWall);
    LoadLevel();
    int filled = 0;
    for (int32_t cell : Arena) filled += cell != 0;
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(PlayerOX, 0);
    auto log = run.Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("lev.png") != std::string::npos; }),
              1);
}

// The points of a glimmet grabbed in the frame in which the clock runs out: the popup is drawn once in
// that frame, not at all during the end picture and the pause after it, and then rises and fades on
// the name entry screen from exactly where it stopped, one step a frame, until it is gone.
TEST_F(Game, APopupOfTheLastFrameWaitsThroughThePauseAndFinishesOnTheNameEntry) {
    FloorArena(20, 20);
    Clock = 0; // counted below 0 in the next frame: the last one
    SetArenaCell(20, 20, CellGlimmet);
    ConfirmNameAt(200);
    RecordDraws(true);
    RunGameFrames();
    ASSERT_EQ(EndReason, EndSpent);
    ASSERT_EQ(OreList.size(), 1u);
    const ore started = OreList[0];
    EXPECT_EQ(started.t, 119) << "drawn once, by the last game frame";
    FinishGame();
    EXPECT_TRUE(OreList.empty()) << "finished on the name entry screen";

    // The frame each draw belongs to (a clear starts one), and the popup's draws with their frames.
    std::vector<DrawRecord> popups;
    std::vector<std::set<std::string>> frameTexts{{}};
    std::vector<size_t> popupFrame;
    for (const DrawRecord& d : DrawLog) {
        if (d.kind == DrawKind::Clear) frameTexts.emplace_back();
        if (d.kind != DrawKind::Text) continue;
        frameTexts.back().insert(d.text);
        if (d.text == "50") {
            popups.push_back(d);
            popupFrame.push_back(frameTexts.size() - 1);
        }
    }
    ASSERT_EQ(popups.size(), 120u);
    EXPECT_TRUE(frameTexts[popupFrame[0]].count("0:00")) << "first drawn in the last game frame";
    EXPECT_TRUE(frameTexts[popupFrame[0]].count("Game Over")) << "the end picture draws over that frame";
    const float top = popups[0].y - std::trunc(started.y); // the text's offset from its centre
    for (size_t k = 0; k < popups.size(); ++k) {
        SCOPED_TRACE(k);
        if (k > 0) {
            EXPECT_TRUE(frameTexts[popupFrame[k]].count("Enter Your Name"));
            EXPECT_EQ(popupFrame[k], popupFrame[k - 1] + 1) << "one step in every frame shown";
        }
        // Step k of the popup's life: nothing was lost to the pause.
        EXPECT_FLOAT_EQ(popups[k].alpha, static_cast<float>(119 - k) / 120);
        EXPECT_FLOAT_EQ(popups[k].y, std::trunc(started.y - 0.25f * static_cast<float>(k)) + top);
        EXPECT_FLOAT_EQ(popups[k].x, popups[0].x);
    }
    RecordDraws(false);
}

// With frameskip on, "Game Over" goes over the last frame the player saw, whether or not the game
// ended in a frame that frameskip did not show.
TEST_F(Game, TheEndPictureGoesOverTheLastFrameShownUnderFrameskip) {
    SkipRasterising(false);
    for (int lastSkipped : {1, 0}) {
        SCOPED_TRACE(lastSkipped);
        FloorArena(20, 20);
        Setting[SettingFrameskip] = 1;
        SkipDraw = lastSkipped; // the first of the two frames is presented when the last is skipped
        Clock = 1;              // two frames: the clock reaches 0, then runs out
        RunGameFrames();
        ASSERT_EQ(EndReason, EndSpent);
        // A strip down the left edge of the display shows the backdrop, whatever cells the room has.
        Pixmap strip = GrabScreen(0, 100, 2, 300);
        int lit = 0;
        for (uint32_t pixel : strip.pixels) lit += (pixel & 0xFFFFFF) != 0;
        EXPECT_GT(lit, 500) << "the backdrop of the last frame shown";
    }
    Setting[SettingFrameskip] = 0;
    SkipDraw = 0;
    SkipRasterising(true);
}

// The window closed (or SIGTERM, which arrives as the same request) while the name is entered: the
// game just played is kept under the name typed so far and reaches the score file with the rest.
TEST_F(Game, ClosingDuringTheNameEntryKeepsTheGameUnderTheNameTypedSoFar) {
    Hooks.closeProgram = CloseProgram; // as the program installs it
    FloorArena(20, 20);
    PlayerName = "Ada";
    Clock = 0; // the next frame is the last
    GameScore = 1234;
    RunGameFrames();
    ASSERT_EQ(EndReason, EndSpent);
    const int entry = Millis() + 1500; // the name entry starts after the pause
    TypeText("Zo", AtTime(entry + 100));
    RequestClose(AtTime(entry + 400));
    PressKey(KeySpace, AtTime(entry + 5000)); // leaves the farewell screen
    EXPECT_EQ(UntilProcessEnd(FinishGame), 0);
    Hooks.closeProgram = nullptr;
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Name, "AdaZo");
    EXPECT_EQ(ScoreList[0].Score, 1234);
    EXPECT_FALSE(PendingScore.has_value());
    ScoreList.clear();
    LoadScores(); // as the next start reads the file
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Name, "AdaZo");
    EXPECT_EQ(ScoreList[0].Score, 1234);
    ScoreList.clear();
}

// "Quit" in the pause menu: the end picture goes over the game as it was when the menu opened, not
// over the menu's moving picture. A part of the room away from the player and the title is compared.
TEST_F(Game, TheEndPictureAfterQuitGoesOverTheLastGameFrame) {
    SkipRasterising(false);
    FloorArena(20, 20);
    for (int x = 24; x < 34; x += 2) SetArenaCell(x, 17, CellLedge); // something to see in the room
    for (int i = 0; i < 3; ++i) Step();
    const Pixmap before = GrabScreen(600, 80, 180, 160);
    PlayState = 1; // Escape pauses
    Clock = 300;   // a failure ends on the clock soon
    MarkFrame();
    Tap(KeyEscape, 1);
    Hold(KeyArrowUp, 8, 10); // "Quit"
    PressKey(KeyEscape, AtFrame(FrameMark() + 16));
    ReleaseKey(KeyEscape, AtTime(Millis() + 2000));
    RunGameFrames();
    ASSERT_EQ(EndReason, EndQuit);
    const Pixmap after = GrabScreen(600, 80, 180, 160);
    ASSERT_EQ(after.pixels.size(), before.pixels.size());
    size_t differ = 0;
    for (size_t i = 0; i < before.pixels.size(); ++i) differ += before.pixels[i] != after.pixels[i];
    EXPECT_EQ(differ, 0u);
    SkipRasterising(true);
}

class WholeGame : public Game {
  protected:
    void SetUp() override {
        CopyGameFile("lev.png");
        Game::SetUp();
        PlayState = 1;
    }
    // The score file read back as the next start would read it.
    std::vector<Scores> SavedRecords() {
        std::vector<Scores> inMemory = ScoreList;
        ScoreList.clear();
        LoadScores();
        std::vector<Scores> saved = ScoreList;
        ScoreList = inMemory;
        return saved;
    }
};

TEST_F(WholeGame, QuitFromThePauseMenuEndsWithAQuitRecordOnDisk) {
    Tap(KeyEscape, 5);
    Hold(KeyArrowUp, 12, 15);
    // The quitting Escape is let go by the clock, after the end picture: the name entry waits for it
    // without presenting frames.
    PressKey(KeyEscape, AtFrame(FrameMark() + 20));
    ReleaseKey(KeyEscape, AtTime(Millis() + 2500));
    ConfirmNameAt(60);
    RecordDraws(true);
    PlayGame();
    EXPECT_EQ(PlayState, 0);
    EXPECT_EQ(EndReason, EndQuit);
    EXPECT_EQ(CountTextDraws("Game Over"), 49 + 25 + 1);
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Quit, 1);
    EXPECT_EQ(ScoreList[0].Name, "Player");
    auto saved = SavedRecords();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].Quit, 1);
    EXPECT_EQ(saved[0].Score, ScoreList[0].Score);
    RecordDraws(false);
}

TEST_F(WholeGame, AGameLeftAloneEndsOnTheClockAndIsSaved) {
    ConfirmNameAt(5420);
    PlayGame();
    EXPECT_EQ(EndReason, EndSpent);
    EXPECT_EQ(Clock, 0);
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Quit, 0);
    EXPECT_EQ(ScoreList[0].Score, GameScore);
    EXPECT_EQ(SavedRecords().size(), 1u);
}

} // namespace
} // namespace glimmet
