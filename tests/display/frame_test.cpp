#include <gtest/gtest.h>

#include "base/state.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/pause_menu.h"
#include "display/settings_panel.h"
#include "display/toolkit.h"
#include "input/controls.h"
#include "platform/area.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "scores/score_file.h"
#include "support/screen.h"

namespace glimmet {
namespace {

using FrameStep = test::ScreenTest;

TEST(FrameRate, SmoothingFormula) {
    EXPECT_EQ(NextFps(60, 20), 56); // (50 + 120) / 3
    EXPECT_EQ(NextFps(0, 16), 20);
    EXPECT_EQ(NextFps(60, 0), 373); // a zero-length frame counts as 1 ms, never a division by zero
}

TEST_F(FrameStep, PacesToSixtyFramesASecond) {
    int start = Millis();
    for (int i = 0; i < 60; i++) ShowFrame(0);
    int elapsed = Millis() - start;
    EXPECT_GE(elapsed, 60 * 14);
    EXPECT_LE(elapsed, 60 * 17);
    EXPECT_GE(Fps, 54);
    EXPECT_LE(Fps, 66);
}

// The present costs presentMs of virtual time; after a few frames to learn that cost, every frame
// should last the wanted number of milliseconds.
TEST_F(FrameStep, PacingLeavesRoomForASlowPresent) {
    struct Case {
        int presentMs, lowestFrame, highestFrame;
    };
    const Case cases[] = {
        {0, 16, 17}, // nothing after the wait: 1/60 s, not 1/60 s less a fixed margin
        {3, 16, 17}, // an X window's present: still 1/60 s
        {6, 16, 17},
        {14, 23, 23}, // the margin stops at 8 ms: a present this slow stretches the frame
    };
    for (const Case& c : cases) {
        SetPresentCost(c.presentMs);
        for (int i = 0; i < 30; i++) ShowFrame(0);
        int start = Millis();
        for (int i = 0; i < 60; i++) {
            ShowFrame(0);
            EXPECT_GE(FrameTime, c.lowestFrame) << "present " << c.presentMs << " ms";
            EXPECT_LE(FrameTime, c.highestFrame) << "present " << c.presentMs << " ms";
        }
        if (c.presentMs <= 6) {
            // Frames of 16 and 17 ms that average 1/60 s: the wait's rounding is part of the margin.
            EXPECT_NEAR(Millis() - start, 1000, 10) << "present " << c.presentMs << " ms";
            EXPECT_GE(Fps, 58);
            EXPECT_LE(Fps, 62);
        }
    }
    EXPECT_FLOAT_EQ(PacingMargin(true), MaxPacingMargin);
}

TEST_F(FrameStep, MarginFollowsTheWorkAfterTheWaitWithinItsBounds) {
    InitializeFrame(); // nothing learnt from the frames the screen has shown
    EXPECT_FLOAT_EQ(PacingMargin(true), MinPacingMargin);
    for (int i = 0; i < 40; i++) NoteAfterWaitWork(true, 5);
    EXPECT_NEAR(PacingMargin(true), 5, 0.01);
    EXPECT_FLOAT_EQ(PacingMargin(false), MinPacingMargin); // skipped frames learn their own work
    NoteAfterWaitWork(true, 500); // one stall moves the margin only a quarter of the way, and not past 8
    EXPECT_FLOAT_EQ(PacingMargin(true), MaxPacingMargin);
    for (int i = 0; i < 40; i++) NoteAfterWaitWork(true, 0);
    EXPECT_NEAR(PacingMargin(true), MinPacingMargin, 0.01);
    for (int i = 0; i < 40; i++) NoteAfterWaitWork(true, 4);
    for (int i = 0; i < 40; i++) NoteWaitLateness(true, 0.5f);
    EXPECT_NEAR(PacingMargin(true), 4.5, 0.01); // the wait's own lateness counts too
    NoteWaitLateness(true, 300);                // a stall is not rounding: at most a millisecond is learnt
    EXPECT_LE(PacingMargin(true), 5.01);
}

TEST_F(FrameStep, FrameskipPacesPresentedAndSkippedFramesApart) {
    Setting[SettingFrameskip] = 1;
    SetPresentCost(5);
    for (int i = 0; i < 30; i++) ShowFrame(0);
    // A skipped frame has no present after its wait, a presented one 5 ms of it: both last 1/60 s.
    for (int i = 0; i < 20; i++) {
        ShowFrame(0);
        EXPECT_GE(FrameTime, 16);
        EXPECT_LE(FrameTime, 17);
    }
    EXPECT_NEAR(PacingMargin(true), 5.5, 1);
    EXPECT_LT(PacingMargin(false), 1.5);
}

TEST_F(FrameStep, FirstFrameAfterALongPauseWaitsOnlyOnce) {
    SetPresentCost(6);
    for (int i = 0; i < 30; i++) ShowFrame(0); // a large margin learnt
    AdvanceClock(3000);
    int start = Millis();
    ShowFrame(0);
    EXPECT_EQ(Millis() - start, 1 + 6);
}

TEST_F(FrameStep, FrameskipPresentsEverySecondFrame) {
    Setting[SettingFrameskip] = 1;
    SkipDraw = 0;
    long before = PresentCount();
    for (int i = 0; i < 10; i++) ShowFrame(0);
    EXPECT_EQ(PresentCount() - before, 5);
    Setting[SettingFrameskip] = 0;
    for (int i = 0; i < 10; i++) ShowFrame(0);
    EXPECT_EQ(PresentCount() - before, 15);
}

TEST_F(FrameStep, OverlayShowsTheBudgets) {
    OverlayOn = 1;
    DrawLimit[1] = 1000;
    DrawLimit[2] = 500;
    DrawCount[1] = 12;
    DrawCount[2] = 0;
    RecordDraws(true);
    ShowFrame(0);
    EXPECT_TRUE(TextDrawn("Drawn Images : 12/1000")) << DrawLogText();
    EXPECT_TRUE(TextDrawn("Drawn Glow : 0/500"));
    EXPECT_TRUE(TextDrawn("Hit F12 to remove this"));
    PressKey(KeyF12, AtOnce());
    ReleaseKey(KeyF12, AtOnce());
    ShowFrame(0);
    EXPECT_EQ(OverlayOn, 0);
    RecordDraws(true);
    ShowFrame(0);
    EXPECT_FALSE(TextDrawn("Hit F12 to remove this"));
}

TEST_F(FrameStep, PointerOnlyWhenAskedOrWithTheSettingsPanel) {
    RecordDraws(true);
    ShowFrame(0);
    EXPECT_EQ(CountImageDraws(IconsSmooth, 63), 0);
    MoveMouseTo(100, 200, AtOnce());
    ShowFrame(1);
    EXPECT_EQ(MouseXPos, 100);
    EXPECT_EQ(MouseYPos, 200);
}

TEST_F(FrameStep, TabTogglesThePanelAndWritesTheSetupEachTime) {
    for (int press = 1; press <= 2; press++) {
        DeleteFile("../Setup.ini");
        PressKey(KeyTab, AtOnce());
        ReleaseKey(KeyTab, AtOnce());
        ShowFrame(0);
        EXPECT_EQ(SettingsOpen, press % 2);
        EXPECT_TRUE(FileExists("../Setup.ini"));
    }
    for (int i = 0; i < 12; i++) ShowFrame(0);
    EXPECT_EQ(PanelY, -300);
}

TEST_F(FrameStep, EscapeOutsideAGameDoesNothing) {
    PlayState = 0;
    PressKey(KeyEscape, AtOnce());
    EXPECT_EQ(ShowFrame(0), 0);
    EXPECT_EQ(PlayState, 0);
}

// Another window taking the focus pauses a game as Escape does (and the game's clock waits); on the
// other screens it changes nothing, and a loss there is not held against a game that starts later.
TEST_F(FrameStep, FocusLostDuringAGameOpensThePauseMenu) {
    struct Case {
        int playState;
        int result;
    };
    for (Case c : {Case{1, PauseContinue}, Case{0, 0}, Case{2, 0}}) {
        PlayState = c.playState;
        GameStartTime = Millis();
        LoseFocus(AtOnce());
        test::MarkFrame();
        test::Tap(KeySpace, 30); // Continue, once the menu runs
        int before = Millis();
        EXPECT_EQ(ShowFrame(0), c.result) << c.playState;
        EXPECT_EQ(PlayState, c.playState);
        if (c.result != 0) {
            EXPECT_GE(GameStartTime - before, 30 * 14) << "the clock waited in the menu";
        }
        while (PendingScriptEvents() > 0) ShowFrame(0);
        PlayState = 1;
        EXPECT_EQ(ShowFrame(0), 0) << "the loss was taken once";
    }
    PlayState = 0;
}

// A focus lost and back within one frame does not pause the game.
TEST_F(FrameStep, FocusBackWithinTheFrameDoesNotPause) {
    PlayState = 1;
    LoseFocus(AtOnce());
    GainFocus(AtOnce());
    EXPECT_EQ(ShowFrame(0), 0);
    EXPECT_EQ(PlayState, 1);
    PlayState = 0;
}

// Pads plugged in and out while the program runs are found by the frame step; a pad plugged in again
// takes the same place, so a binding to it works again.
TEST_F(FrameStep, PadsPluggedInWhileRunningAreFoundAndKeepTheirBindings) {
    ShowFrame(0);
    ASSERT_EQ(JoyCount, 0);
    KeyBind[static_cast<size_t>(BindSlot(ButtonUpper, 1))] = JoyInput(1, JoyButtonFirst + 3); // north
    for (int plugged = 1; plugged <= 2; plugged++) {
        ASSERT_EQ(AttachTestPad("Mapped Pad"), 0);
        ShowFrame(0);
        EXPECT_EQ(JoyCount, 1) << plugged;
        EXPECT_EQ(JoyPresent[1], 1) << plugged;
        PressJoyButton(0, 7, AtOnce()); // the test pad's raw north
        EXPECT_TRUE(ControlDown(ButtonUpper, 1)) << plugged;
        DetachTestJoysticks();
        ShowFrame(0);
        EXPECT_EQ(JoyCount, 0) << plugged;
        EXPECT_FALSE(ControlDown(ButtonUpper, 1)) << plugged;
    }
}

// Alt+Enter switches the window to fullscreen on the desktop's mode and back, Setting 1 and Setup.ini
// following; Return alone is left to the screens.
TEST_F(FrameStep, AltEnterSwitchesFullscreenAndRecordsIt) {
    PressKey(KeyReturn, AtOnce());
    ShowFrame(0);
    ReleaseKey(KeyReturn, AtOnce());
    EXPECT_EQ(Setting[SettingFullscreen], 0);
    EXPECT_EQ(KeyHit(KeyReturn), 1) << "Return alone stays for the screen";
    for (int fullscreen : {1, 0}) {
        PressKey(KeyLeftAlt, AtOnce());
        PressKey(KeyReturn, AtOnce());
        ShowFrame(0);
        ReleaseKey(KeyReturn, AtOnce());
        ReleaseKey(KeyLeftAlt, AtOnce());
        ShowFrame(0);
        EXPECT_EQ(Setting[SettingFullscreen], fullscreen);
        EXPECT_EQ(DisplayFullscreen(), fullscreen == 1);
        auto lines = *ReadTextLines(run.FilesPath() + "/Setup.ini");
        EXPECT_EQ(lines[1], fullscreen == 1 ? "Fullscreen = True" : "Fullscreen = False");
    }
}

TEST_F(FrameStep, AltF4AndWindowCloseEndTheProgramAfterSavingFiles) {
    ScoreList.clear();
    PressKey(KeyLeftAlt, AtOnce());
    PressKey(KeyF4, AtOnce());
    EXPECT_EQ(test::UntilProcessEnd([] { ShowFrame(0); }), 0);
    EXPECT_TRUE(FileExists(run.FilesPath() + "/Setup.ini"));
    EXPECT_TRUE(FileExists(run.FilesPath() + "/291/nuscores.dat"));
    EXPECT_EQ(run.Log().back(), "Play again, soon!!");
}

TEST_F(FrameStep, WindowCloseEndsTheProgram) {
    RequestClose(AtOnce());
    EXPECT_EQ(test::UntilProcessEnd([] { ShowFrame(0); }), 0);
}

} // namespace
} // namespace glimmet
