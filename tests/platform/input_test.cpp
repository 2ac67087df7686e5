// Keyboard, mouse, typed characters and the close request, driven by real SDL events: scripted ones
// and, where the script cannot express a case, events pushed into SDL's queue directly.
#include "platform/input.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/area.h"
#include "platform/clock.h"
#include "platform/input_script.h"
#include "platform/keys.h"

namespace glimmet {
namespace {

class PlatformInput : public testing::Test {
  protected:
    void SetUp() override {
        ResetInput();
        PollInput(); // starts SDL's event queue, so that events pushed straight into it are kept
        // A drawing area the same size as the window maps mouse positions one to one. TearDown
        // restores it because the mouse tests change it.
        SetDrawingArea(1280, 960, 1280, 960);
    }
    void TearDown() override {
        ResetInput();
        SetDrawingArea(1280, 960, 1280, 960);
    }
};

void PushRawText(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copying at most the buffer size minus 1 into the zeroed event keeps the text NUL-terminated,
    // however long utf8 is.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    SDL_PushEvent(&event);
}

// PushRawKey sets only the type, scancode and repeat flag, and every other field stays zero. Raw
// events are how the repeat flag gets tested.
void PushRawKey(SDL_Scancode scancode, bool down, bool repeat) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&event);
}

TEST_F(PlatformInput, KeyHeldFromPressToRelease) {
    EXPECT_FALSE(KeyDown(KeyZ));
    // PressKey returns true for a known key code. A later test expects false for code 16.
    ASSERT_TRUE(PressKey(KeyZ, AtOnce()));
    EXPECT_TRUE(KeyDown(KeyZ));
    EXPECT_FALSE(KeyDown(KeyX));
    ASSERT_TRUE(ReleaseKey(KeyZ, AtOnce()));
    EXPECT_FALSE(KeyDown(KeyZ));
}

// KeyHit returns the presses since it was last called and then starts again from 0. For example,
// press, release, press gives 2, then 0, and one more press gives 1.
TEST_F(PlatformInput, HitsCountPressesSinceLastAsked) {
    PressKey(KeyReturn, AtOnce());
    ReleaseKey(KeyReturn, AtOnce());
    PressKey(KeyReturn, AtOnce());
    EXPECT_EQ(KeyHit(KeyReturn), 2);
    EXPECT_EQ(KeyHit(KeyReturn), 0);
    EXPECT_TRUE(KeyDown(KeyReturn)) << "asking for hits leaves the held state alone";
    ReleaseKey(KeyReturn, AtOnce());
    PressKey(KeyReturn, AtOnce());
    EXPECT_EQ(KeyHit(KeyReturn), 1);
}

// Only the first key-down counts as a hit. Events marked as repeats keep the key held without
// adding hits.
TEST_F(PlatformInput, AutoRepeatIsNoNewHit) {
    PushRawKey(SDL_SCANCODE_BACKSPACE, true, false);
    PushRawKey(SDL_SCANCODE_BACKSPACE, true, true);
    PushRawKey(SDL_SCANCODE_BACKSPACE, true, true);
    PollInput();
    EXPECT_EQ(KeyHit(KeyBackspace), 1);
    EXPECT_TRUE(KeyDown(KeyBackspace));
}

// FlushKeys clears pending key and mouse hits and typed characters, but keys and buttons still
// held stay down.
TEST_F(PlatformInput, FlushForgetsHitsAndTypedButNotHeldKeys) {
    PressKey(KeyEscape, AtOnce());
    PressMouse(1, AtOnce());
    TypeText("ab", AtOnce());
    FlushKeys();
    EXPECT_EQ(KeyHit(KeyEscape), 0);
    EXPECT_EQ(MouseHit(1), 0);
    EXPECT_EQ(TypedChar(), 0);
    EXPECT_TRUE(KeyDown(KeyEscape));
    EXPECT_TRUE(MouseDown(1));
}

// The press is due at frame 3 and the release at frame 10, counted from start, and CountPresent
// advances the frame. So KeyDown reads true for frames 3 to 9 only, and afterwards the script has
// nothing left.
TEST_F(PlatformInput, ScriptedEventsWaitForTheirFrame) {
    long start = PresentCount();
    PressKey(KeyZ, AtFrame(start + 3));
    ReleaseKey(KeyZ, AtFrame(start + 10));
    for (long frame = start; frame < start + 12; frame++) {
        bool expected = frame >= start + 3 && frame < start + 10;
        EXPECT_EQ(KeyDown(KeyZ), expected) << "frame " << frame - start;
        CountPresent();
    }
    EXPECT_EQ(PendingScriptEvents(), 0);
}

// A timed event applies once the clock reaches its due time exactly: at 99 ms it has not applied,
// and at 100 ms it has.
TEST_F(PlatformInput, ScriptedEventsWaitForTheirTime) {
    int start = Millis();
    PressKey(KeySpace, AtTime(start + 100));
    AdvanceClock(99);
    EXPECT_FALSE(KeyDown(KeySpace));
    AdvanceClock(1);
    EXPECT_TRUE(KeyDown(KeySpace));
}

// No frame is ever counted here. The release is still expected after exactly fifty 1 ms sleeps, so
// a wait loop that only polls KeyDown ends on time.
TEST_F(PlatformInput, WaitLoopWithoutPresentSeesTheRelease) {
    PressKey(KeyEscape, AtOnce());
    ReleaseKey(KeyEscape, AtTime(Millis() + 50));
    int waited = 0;
    while (KeyDown(KeyEscape) && waited < 1000) {
        SleepMs(1);
        waited++;
    }
    EXPECT_EQ(waited, 50);
}

// The release was queued first but is due later. Applied in due order, the press and then the
// release leave the key up with one hit. In queue order, the key would be left held.
TEST_F(PlatformInput, EventsDueTogetherComeInDueOrder) {
    long start = PresentCount();
    ReleaseKey(KeyZ, AtFrame(start + 2)); // queued first, due later
    PressKey(KeyZ, AtFrame(start + 1));
    CountPresent();
    CountPresent();
    EXPECT_FALSE(KeyDown(KeyZ));
    EXPECT_EQ(KeyHit(KeyZ), 1);
}

// Codes up to 255 come back unchanged, including 0xE9 and 255. Codes beyond 255 become '?'. Once
// the queue is empty, TypedChar returns 0.
TEST_F(PlatformInput, TypedCharactersAreLatin1WithQuestionMarksBeyond) {
    TypeText("Ab\xE9", AtOnce()); // é, sent as two UTF-8 bytes
    TypeChar(0x20AC, AtOnce());   // the euro sign
    TypeChar(0x1F600, AtOnce());  // four UTF-8 bytes
    TypeChar(255, AtOnce());
    const int expected[] = {'A', 'b', 0xE9, '?', '?', 255, 0, 0};
    for (int code : expected) EXPECT_EQ(TypedChar(), code);
}

TEST_F(PlatformInput, MalformedTextBecomesQuestionMarks) {
    // The byte 0xFF never appears in UTF-8, and 0xC3 starts a two-byte sequence that has nothing
    // after it, so each gives one '?'.
    PushRawText("a\xFF\xC3"); // a stray byte and a cut-off sequence
    PollInput();
    EXPECT_EQ(TypedChar(), 'a');
    EXPECT_EQ(TypedChar(), '?');
    EXPECT_EQ(TypedChar(), '?');
    EXPECT_EQ(TypedChar(), 0);
}

// Keys by the scancodes SDL gives them (the USB usage numbers) and their known virtual-key codes; each
// is also pressed as a raw SDL event, so the codes are checked on the way the game reads keys.
TEST_F(PlatformInput, KeyTableRoundTrips) {
    struct Case {
        int scancode;
        int code;
        const char* key;
    };
    // Each row is checked both ways, so every virtual code here must have exactly one scancode.
    // The left and right modifier keys each have their own code, from 160 to 165.
    const Case cases[] = {
        {4, 65, "A"},
        {29, 90, "Z"},
        {39, 48, "0"},
        {38, 57, "9"},
        {80, 37, "Left"},
        {81, 40, "Down"},
        {58, 112, "F1"},
        {69, 123, "F12"},
        {41, 27, "Escape"},
        {43, 9, "Tab"},
        {40, 13, "Return"},
        {42, 8, "Backspace"},
        {44, 32, "Space"},
        {225, 160, "Left Shift"},
        {229, 161, "Right Shift"},
        {224, 162, "Left Ctrl"},
        {228, 163, "Right Ctrl"},
        {226, 164, "Left Alt"},
        {230, 165, "Right Alt"},
        {98, 96, "Keypad 0"},
        {97, 105, "Keypad 9"},
        {85, 106, "Keypad *"},
        {84, 111, "Keypad /"},
        {51, 186, ";"},
        {56, 191, "/"},
        {52, 192, "'"},
        {47, 219, "["},
        {49, 220, "\\"},
        {50, 222, "# (ISO)"},
        {53, 223, "`"},
        {100, 226, "\\ (ISO)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyOfScancode(c.scancode), c.code) << c.key;
        EXPECT_EQ(ScancodeOfVirtualKey(c.code), c.scancode) << c.key;
        PushRawKey(static_cast<SDL_Scancode>(c.scancode), true, false);
        PollInput();
        EXPECT_TRUE(KeyDown(c.code)) << c.key;
        PushRawKey(static_cast<SDL_Scancode>(c.scancode), false, false);
        PollInput();
        EXPECT_FALSE(KeyDown(c.code)) << c.key;
    }
    // Keypad Enter gives the same code, 13, as Return, but 13 maps back to Return's scancode 40,
    // so this lookup only goes one way. Scancodes of 0, below 0 or past the table give 0.
    EXPECT_EQ(VirtualKeyOfScancode(88), 13) << "Keypad Enter";
    EXPECT_EQ(VirtualKeyOfScancode(0), 0) << "unknown";
    EXPECT_EQ(VirtualKeyOfScancode(-5), 0);
    EXPECT_EQ(VirtualKeyOfScancode(512), 0) << "past the last scancode";
    EXPECT_FALSE(PressKey(16, AtOnce())) << "no key has the generic shift code";
}

// Mouse buttons 1 and 2 do not show up as key codes 0 to 3. Hits are counted per button, and
// buttons 0 and 4 always read up.
TEST_F(PlatformInput, MouseButtonsAreNotKeys) {
    PressMouse(1, AtOnce());
    PressMouse(2, AtOnce());
    EXPECT_TRUE(MouseDown(1));
    EXPECT_TRUE(MouseDown(2));
    EXPECT_FALSE(MouseDown(3));
    for (int code = 0; code <= 3; code++) EXPECT_FALSE(KeyDown(code));
    EXPECT_EQ(MouseHit(2), 1);
    EXPECT_EQ(MouseHit(2), 0);
    ReleaseMouse(2, AtOnce());
    EXPECT_FALSE(MouseDown(2));
    EXPECT_FALSE(MouseDown(0));
    EXPECT_FALSE(MouseDown(4));
}

// A 1280 x 960 drawing area shown in a 640 x 480 window halves positions on the way out and
// doubles them on the way in. The area point (200,100) is window point (100,50), and a raw SDL
// motion to (320,240) reads as (640,480).
TEST_F(PlatformInput, MousePositionGoesThroughTheDrawingArea) {
    SetDrawingArea(1280, 960, 640, 480);
    MoveMouseTo(200, 100, AtOnce());
    EXPECT_FLOAT_EQ(MouseX(), 200);
    EXPECT_FLOAT_EQ(MouseY(), 100);
    EXPECT_EQ(MouseWindowX(), 100);
    EXPECT_EQ(MouseWindowY(), 50);

    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = 320;
    event.motion.y = 240;
    SDL_PushEvent(&event);
    PollInput();
    EXPECT_FLOAT_EQ(MouseX(), 640);
    EXPECT_FLOAT_EQ(MouseY(), 480);

    MoveMouse(1280, 960); // no window: the position is still taken
    EXPECT_FLOAT_EQ(MouseX(), 1280);
    EXPECT_EQ(MouseWindowY(), 480);
}

TEST_F(PlatformInput, CloseRequestComesFromTheWindowOrSdlQuit) {
    long start = PresentCount();
    // The close request is due one frame later. Once it arrives it stays set until ResetInput.
    RequestClose(AtFrame(start + 1));
    EXPECT_FALSE(CloseRequested());
    CountPresent();
    EXPECT_TRUE(CloseRequested());
    EXPECT_TRUE(CloseRequested()) << "the request stays";

    ResetInput();
    EXPECT_FALSE(CloseRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT; // what SIGTERM and SIGINT become
    SDL_PushEvent(&quit);
    PollInput();
    EXPECT_TRUE(CloseRequested());
}

// Losing focus is expected to release held keys and mouse buttons alike.
TEST_F(PlatformInput, LosingTheFocusReleasesEverything) {
    PressKey(KeyLeftAlt, AtOnce());
    PressMouse(1, AtOnce());
    EXPECT_TRUE(KeyDown(KeyLeftAlt));
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
    PollInput();
    EXPECT_FALSE(KeyDown(KeyLeftAlt));
    EXPECT_FALSE(MouseDown(1));
}

// With a window open (as in the game), typed text still arrives and moving the pointer warps it in
// that window.
TEST_F(PlatformInput, WorksWithAWindowOpen) {
    // The video subsystem is started and stopped inside this test, so the other tests run without
    // a window. Within the window, a drawing-area point of (640,480) becomes window point
    // (320,240), and ShowPointer is checked against SDL's own cursor state.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("input test", 0, 0, 640, 480, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SetDrawingArea(1280, 960, 640, 480);
    PollInput(); // takes the window's own events
    TypeText("ok", AtOnce());
    EXPECT_EQ(TypedChar(), 'o');
    EXPECT_EQ(TypedChar(), 'k');
    MoveMouse(640, 480);
    PollInput();
    EXPECT_FLOAT_EQ(MouseX(), 640);
    EXPECT_EQ(MouseWindowX(), 320);
    EXPECT_EQ(MouseWindowY(), 240);
    ShowPointer(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowPointer(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// PointerShown reports the last value given to ShowPointer, with no window open.
TEST_F(PlatformInput, PointerVisibilityIsKept) {
    ShowPointer(false);
    EXPECT_FALSE(PointerShown());
    ShowPointer(true);
    EXPECT_TRUE(PointerShown());
}

} // namespace
} // namespace glimmet
