// Input codes, bindings and key names, with scripted keys and virtual joysticks.
#include "input/controls.h"

#include <gtest/gtest.h>

#include "platform/display.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/joystick.h"
#include "platform/keys.h"

namespace glimmet {
namespace {

class InputControls : public testing::Test {
  protected:
    void SetUp() override {
        ResetInput();
        SetDefaultBindings();
        JoystickCensus();
    }
    void TearDown() override {
        ResetInput();
        JoystickCensus();
    }

    // Attaches a stick and takes the census; returns its joystick number j (port + 1). SetUp left no
    // stick attached, so the first is stick 1, whose input codes run from 300 (see StickInputCodes).
    int Stick(bool hat = true, int buttons = 20) {
        int port = AttachTestJoystick("Pad", buttons, hat);
        EXPECT_GE(port, 0);
        JoystickCensus();
        return port + 1;
    }
};

TEST_F(InputControls, KeyNames) {
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {0, "None"},
        {-7, "None"},
        {1, "Left Mousebutton"},
        {3, "Middle Mousebutton"},
        {8, "Backspace"},
        {13, "Return"},
        {27, "Escape"},
        {32, "Space"},
        {33, "Page Up"},
        {44, "Screen"},
        {48, "0"},
        {57, "9"},
        {65, "A"},
        {90, "Z"},
        {91, "Sys Left"},
        {96, "0"},
        {105, "9"},
        {106, "*"},
        {111, "/"},
        {112, "F1"},
        {123, "F12"},
        {160, "LShift"},
        {165, "RAlt"},
        {175, "Volume Up"},
        {186, ";"},
        {192, "'"},
        {220, "\\"},
        {222, "#"},
        {223, "`"},
        {226, "\\"},
        {93, "13"},
        {21, "-9"},
        {60, "R-"},
        {300, "Y-"},
        {311, "R+"},
        {320, "Up"},
        {323, "Left"},
        {325, "Right"},
        {328, "Down"},
        {331, "1"},
        {349, "19"},
        {312, "-18"},
        {499, "19"},
        {500, "Y-"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
}

// Printed keys are named by what the layout prints on them (here a French one), taken by position:
// the key at US Z prints W. Keys without a printed character, and keys the layout prints nothing on,
// keep their names.
TEST_F(InputControls, KeyNamesFollowTheLayout) {
    struct Case {
        int code;
        int printed;
        const char* name;
    };
    const Case cases[] = {
        {90, 'W', "W"},      {65, 'Q', "Q"},   {77, ',', ","}, {186, 'M', "M"}, {49, '&', "&"},
        {50, 0xE9, "\xE9"}, {219, 0, "["},    {38, 'x', "Up"}, {13, 'x', "Return"}, {112, 'x', "F1"},
        {96, 'x', "0"},      {331, 'x', "1"},
    };
    for (const Case& c : cases) SetTestKeyCap(c.code, c.printed);
    for (const Case& c : cases) EXPECT_EQ(KeyName(c.code), c.name) << c.code;
}

// With a display open SDL knows a layout (its US one under the headless driver): the names are the
// US names of these keys.
TEST_F(InputControls, KeyNamesOnTheUsLayoutAreTheUsNames) {
    ASSERT_TRUE(OpenDisplay(800, 600, 0, 60, "key names"));
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {{65, "A"}, {90, "Z"}, {48, "0"}, {57, "9"},  {186, ";"},  {187, "="},
                          {188, ","}, {189, "-"}, {190, "."}, {191, "/"}, {192, "'"}, {219, "["},
                          {220, "\\"}, {221, "]"}, {223, "`"}, {38, "Up"}};
    for (const Case& c : cases) {
        EXPECT_NE(KeyCapChar(c.code) == 0, c.code != 38) << c.code << " is known to the layout";
        EXPECT_EQ(KeyName(c.code), c.name) << c.code;
    }
    CloseDisplay();
}

TEST_F(InputControls, KeysBelowTenAndKey255NeverHold) {
    for (int code : {8, 9, 13, 27, 90, 226}) ASSERT_TRUE(PressKey(code, AtOnce()));
    EXPECT_FALSE(InputDown(9)) << "Tab";
    EXPECT_FALSE(InputDown(8)) << "Backspace";
    EXPECT_FALSE(InputDown(0));
    EXPECT_FALSE(InputDown(-1));
    EXPECT_TRUE(InputDown(13));
    EXPECT_TRUE(InputDown(27));
    EXPECT_TRUE(InputDown(226));
    EXPECT_FALSE(InputDown(255));
}

TEST_F(InputControls, ControlDownReadsTheBinding) {
    PressKey(KeyZ, AtOnce());
    EXPECT_TRUE(ControlDown(10, 1));
    EXPECT_FALSE(ControlDown(11, 1));
    EXPECT_FALSE(ControlDown(10, 2)) << "unbound";
    KeyBind[BindSlot(10, 2)] = 90;
    EXPECT_TRUE(ControlDown(10, 2));
    EXPECT_FALSE(ControlDown(0, 6)) << "beyond the table";
    EXPECT_FALSE(ControlDown(-5, 1));
}

TEST_F(InputControls, CensusReadsRestPositionsAndHat) {
    int port = AttachTestJoystick("Rest Pad", 6, true);
    ASSERT_GE(port, 0);
    SetJoyAxis(port, 1, 0.1f, AtOnce());
    SetJoyAxis(port, 5, -0.5f, AtOnce());
    int hatless = AttachTestJoystick("Hatless", 3, false);
    JoystickCensus();
    int j = port + 1;
    EXPECT_GE(JoyCount, 2);
    EXPECT_EQ(JoyName[j], "Rest Pad");
    EXPECT_EQ(JoyButtons[j], 63);
    EXPECT_NEAR(JoyRestY[j], 0.1, 1e-4);
    EXPECT_NEAR(JoyRestR[j], -0.5, 1e-4);
    EXPECT_DOUBLE_EQ(JoyRestX[j], 0);
    EXPECT_EQ(JoyPresent[j], 1);
    EXPECT_EQ(JoyHasHat[j], 1);
    EXPECT_EQ(JoyHasHat[hatless + 1], 0);
}

TEST_F(InputControls, CensusTakesAtMostFourSticks) {
    for (int i = 0; i < 5; i++) AttachTestJoystick("Pad", 2, true);
    JoystickCensus();
    EXPECT_EQ(JoyCount, 4);
    EXPECT_EQ(JoyPresent[0], 0);
}

// Every input of sticks 1 to 4 by its known code: 50 codes a stick from 300, the axes first in pairs
// (Y- Y+ X- X+ Z- Z+ U- U+ V- V+ R- R+), the hat's Up Right Down Left at 20, 25, 28, 23 and button b at
// 30 + b. Each is held alone and then let go again.
TEST_F(InputControls, StickInputCodes) {
    for (int stick = 1; stick <= 4; stick++) ASSERT_EQ(Stick(), stick);
    enum class Kind { Axis, Hat, Button };
    struct Case {
        int stick;
        Kind kind;
        int index;   // the axis (X 0, Y 1, Z 2, U 3, V 4, R 5) or the button
        float value; // where the axis or the hat is turned
        int code;
        int scanned; // what ScanInput reports
    };
    const Case cases[] = {
        {1, Kind::Axis, 1, -0.9f, 300, 300}, // Y-
        {1, Kind::Axis, 0, 0.9f, 303, 303},  // X+
        {1, Kind::Hat, 0, 0.0f, 320, 320},   // Up
        {1, Kind::Button, 1, 0, 331, 331},   // button 1
        {2, Kind::Axis, 2, 0.9f, 355, 355},  // Z+
        {2, Kind::Axis, 3, -0.9f, 356, 356}, // U-
        {2, Kind::Hat, 0, 0.25f, 375, 375},  // Right
        {3, Kind::Axis, 5, 0.9f, 411, 411},  // R+
        {3, Kind::Hat, 0, 0.75f, 423, 423},  // Left
        {3, Kind::Button, 0, 0, 430, 430},   // button 0
        {4, Kind::Axis, 4, -0.9f, 458, 458}, // V-
        {4, Kind::Hat, 0, 0.5f, 478, 478},   // Down
        {4, Kind::Button, 18, 0, 498, 498},  // button 18
        {4, Kind::Button, 19, 0, 499, 0},    // button 19: held, but never captured
    };
    for (const Case& c : cases) {
        const int port = c.stick - 1;
        if (c.kind == Kind::Axis) SetJoyAxis(port, c.index, c.value, AtOnce());
        if (c.kind == Kind::Hat) SetJoyHat(port, c.value, AtOnce());
        if (c.kind == Kind::Button) PressJoyButton(port, c.index, AtOnce());
        EXPECT_TRUE(InputDown(c.code)) << c.code;
        EXPECT_EQ(ScanInput(), c.scanned) << c.code;
        if (c.kind == Kind::Axis) SetJoyAxis(port, c.index, 0, AtOnce());
        if (c.kind == Kind::Hat) SetJoyHat(port, -1, AtOnce());
        if (c.kind == Kind::Button) ReleaseJoyButton(port, c.index, AtOnce());
        EXPECT_FALSE(InputDown(c.code)) << c.code << " let go";
    }
}

// A pad SDL knows is presented in the fixed order whatever its raw numbering (the test pad's is
// reversed and its sticks swapped): the same codes mean the same buttons and sticks on every known pad.
TEST_F(InputControls, KnownPadsArePresentedInOneFixedOrder) {
    int port = AttachTestPad("Mapped Pad");
    ASSERT_EQ(port, 0);
    JoystickCensus();
    ASSERT_TRUE(JoystickIsPad(port));
    EXPECT_EQ(JoyName[1], "Mapped Pad");
    EXPECT_EQ(JoyButtons[1], (1 << 11) - 1);
    EXPECT_EQ(JoyHasHat[1], 1) << "the d-pad is the hat";
    enum class Kind { Axis, Hat, Button };
    struct Case {
        Kind kind;
        int raw;     // the raw axis or button
        float value; // where the raw axis or the hat is turned
        int code;    // what the pad presents
    };
    const Case cases[] = {
        {Kind::Button, 10, 0, 330},    // south: button 0
        {Kind::Button, 9, 0, 331},     // east: button 1
        {Kind::Button, 7, 0, 333},     // north: button 3
        {Kind::Button, 3, 0, 337},     // start: button 7
        {Kind::Axis, 3, -0.9f, 302},   // left stick left: X-
        {Kind::Axis, 4, 0.9f, 301},    // left stick down: Y+
        {Kind::Axis, 0, 0.9f, 307},    // right stick right: U+
        {Kind::Axis, 2, 0.9f, 305},    // left trigger: Z+
        {Kind::Hat, 0, 0.25f, 325},    // d-pad right: hat Right
        {Kind::Hat, 0, 0.5f, 328},     // d-pad down: hat Down
    };
    for (const Case& c : cases) {
        if (c.kind == Kind::Axis) SetJoyAxis(port, c.raw, c.value, AtOnce());
        if (c.kind == Kind::Hat) SetJoyHat(port, c.value, AtOnce());
        if (c.kind == Kind::Button) PressJoyButton(port, c.raw, AtOnce());
        EXPECT_TRUE(InputDown(c.code)) << c.code;
        EXPECT_EQ(ScanInput(), c.code) << "the redefine flow captures " << c.code;
        if (c.kind == Kind::Axis) SetJoyAxis(port, c.raw, 0, AtOnce());
        if (c.kind == Kind::Hat) SetJoyHat(port, -1, AtOnce());
        if (c.kind == Kind::Button) ReleaseJoyButton(port, c.raw, AtOnce());
        EXPECT_FALSE(InputDown(c.code)) << c.code << " let go";
    }
}

// Every player's pad (the joystick of the player's number) moves with the d-pad and the left stick and
// jumps with the south button, beside the bindings; another player's pad does not drive the player.
TEST_F(InputControls, EveryPlayerHasAPadByDefault) {
    ASSERT_EQ(AttachTestPad("Mapped Pad"), 0);
    ASSERT_EQ(AttachTestPad("Mapped Pad"), 1);
    JoystickCensus();
    const int port = 1; // player 2's pad
    SetJoyHat(port, 0, AtOnce());
    EXPECT_TRUE(ControlDown(PadUp, 2));
    EXPECT_FALSE(ControlDown(PadUp, 1));
    SetJoyHat(port, -1, AtOnce());
    SetJoyAxis(port, 3, 0.9f, AtOnce()); // left stick right
    EXPECT_TRUE(ControlDown(PadRight, 2));
    SetJoyAxis(port, 3, 0, AtOnce());
    PressJoyButton(port, 10, AtOnce()); // south
    EXPECT_TRUE(ControlDown(ButtonLower, 2));
    EXPECT_FALSE(ControlDown(ButtonRight, 2));
    ReleaseJoyButton(port, 10, AtOnce());
    EXPECT_FALSE(ControlDown(ButtonLower, 2));
}

// Pads plugged in and out while the program runs are reported, and the census then follows them.
TEST_F(InputControls, PadsPluggedInAndOutAreFound) {
    PollInput();
    JoystickChanges();
    ASSERT_EQ(JoyCount, 0);
    ASSERT_EQ(AttachTestPad("Mapped Pad"), 0);
    PollInput(); // the frame step reads the input every frame
    EXPECT_GT(JoystickChanges(), 0);
    JoystickCensus();
    EXPECT_EQ(JoyCount, 1);
    EXPECT_EQ(JoyPresent[1], 1);
    DetachTestJoysticks();
    PollInput();
    EXPECT_GT(JoystickChanges(), 0);
    JoystickCensus();
    EXPECT_EQ(JoyCount, 0);
    EXPECT_EQ(JoyPresent[1], 0);
}

TEST_F(InputControls, AxesCompareStrictlyWithTheRestPosition) {
    int port = AttachTestJoystick("Pad", 4, true);
    SetJoyAxis(port, 1, 0.1f, AtOnce());
    JoystickCensus();
    ASSERT_EQ(port, 0) << "stick 1, whose codes run from 300";
    SetJoyAxis(port, 1, -0.19f, AtOnce());
    EXPECT_FALSE(InputDown(300)) << "Y- at -0.19";
    SetJoyAxis(port, 1, -0.21f, AtOnce());
    EXPECT_TRUE(InputDown(300)) << "Y- at -0.21";
    EXPECT_FALSE(InputDown(301));
    SetJoyAxis(port, 0, 0.31f, AtOnce());
    EXPECT_TRUE(InputDown(303)) << "X+";
    EXPECT_FALSE(InputDown(302));
    SetJoyAxis(port, 3, -0.5f, AtOnce());
    EXPECT_TRUE(InputDown(306)) << "U-";
}

TEST_F(InputControls, DiagonalHatHoldsTwoDirections) {
    int j = Stick();
    SetJoyHat(j - 1, 0.375f, AtOnce());
    EXPECT_TRUE(InputDown(325)) << "Right";
    EXPECT_TRUE(InputDown(328)) << "Down";
    EXPECT_FALSE(InputDown(320));
    EXPECT_FALSE(InputDown(323));
    SetJoyHat(j - 1, -1, AtOnce());
    for (int code : {320, 323, 325, 328}) EXPECT_FALSE(InputDown(code)) << code;
}

TEST_F(InputControls, HatRanges) {
    struct Case {
        double hat;
        bool up, right, down, left;
        int exact;
    };
    const Case cases[] = {
        {-1, false, false, false, false, 0},   {0, true, false, false, false, 20},
        {0.125, true, true, false, false, 0},  {0.25, false, true, false, false, 25},
        {0.3, false, true, false, false, 0},   {0.375, false, true, true, false, 0},
        {0.5, false, false, true, false, 28},  {0.625, false, false, true, true, 0},
        {0.75, false, false, false, true, 23}, {0.875, true, false, false, true, 0},
        {0.2, false, true, false, false, 0},   {0.1, true, false, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HatHolds(JoyHatUp, c.hat), c.up) << c.hat;
        EXPECT_EQ(HatHolds(JoyHatRight, c.hat), c.right) << c.hat;
        EXPECT_EQ(HatHolds(JoyHatDown, c.hat), c.down) << c.hat;
        EXPECT_EQ(HatHolds(JoyHatLeft, c.hat), c.left) << c.hat;
        EXPECT_EQ(HatExactInput(c.hat), c.exact) << c.hat;
    }
    EXPECT_FALSE(HatHolds(21, 0.0));
}

TEST_F(InputControls, StickWithoutHatHasNoHatInputs) {
    int j = Stick(false);
    EXPECT_EQ(JoyHasHat[j], 0);
    EXPECT_FALSE(InputDown(320)) << "its reading of 0 is not up";
    EXPECT_EQ(ScanInput(), 0);
}

TEST_F(InputControls, SticksSwitchedOffOrAbsentNeverHold) {
    int j = Stick();
    PressJoyButton(j - 1, 1, AtOnce());
    EXPECT_TRUE(InputDown(331));
    JoyPresent[j] = 0;
    EXPECT_FALSE(InputDown(331));
    EXPECT_EQ(ScanInput(), 0);
    JoyPresent[j] = 1;
    JoyPresent[2] = 0;
    for (int code = 350; code < 400; code++) EXPECT_FALSE(InputDown(code)) << code;
    for (int code : {500, 531, 999, 300 + 12, 300 + 21, 300 + 29}) EXPECT_FALSE(InputDown(code)) << code;
}

TEST_F(InputControls, ScanInputTakesTheLowestKeyAndIgnoresWhileF11OrF12) {
    PressKey(KeyA, AtOnce());
    PressKey(KeyArrowUp, AtOnce());
    EXPECT_EQ(ScanInput(), 38);
    PressKey(KeyF12, AtOnce());
    EXPECT_EQ(ScanInput(), 0);
    ReleaseKey(KeyF12, AtOnce());
    PressKey(KeyF11, AtOnce());
    EXPECT_EQ(ScanInput(), 0);
    ReleaseKey(KeyF11, AtOnce());
    EXPECT_EQ(ScanInput(), 38);
}

TEST_F(InputControls, ScanInputOrderOnAStick) {
    int j = Stick();
    EXPECT_EQ(ScanInput(), 0);
    PressJoyButton(j - 1, 2, AtOnce());
    EXPECT_EQ(ScanInput(), 332);
    SetJoyHat(j - 1, 0.25f, AtOnce());
    EXPECT_EQ(ScanInput(), 325) << "hat before buttons";
    SetJoyHat(j - 1, 0.125f, AtOnce());
    EXPECT_EQ(ScanInput(), 332) << "a diagonal is not captured";
    SetJoyAxis(j - 1, 0, 0.9f, AtOnce());
    EXPECT_EQ(ScanInput(), 303) << "axes first";
    SetJoyAxis(j - 1, 1, -0.9f, AtOnce());
    EXPECT_EQ(ScanInput(), 300) << "Y- before X+";
    PressKey(KeyZ, AtOnce());
    EXPECT_EQ(ScanInput(), 90) << "keys before sticks";
}

TEST_F(InputControls, ScanInputSkipsButtonNineteenAndUp) {
    int j = Stick(true, 24);
    PressJoyButton(j - 1, 19, AtOnce());
    PressJoyButton(j - 1, 23, AtOnce());
    EXPECT_EQ(ScanInput(), 0);
    EXPECT_TRUE(InputDown(349)) << "button 19 still tests as held when bound";
    PressJoyButton(j - 1, 18, AtOnce());
    EXPECT_EQ(ScanInput(), 348);
}

TEST_F(InputControls, ScanInputTriesButtonsBelowTheMaskOnly) {
    int j = Stick(true, 2);
    PressJoyButton(j - 1, 1, AtOnce());
    EXPECT_EQ(ScanInput(), 331);
    JoyButtons[j] = 1; // as if the stick had one button
    EXPECT_EQ(ScanInput(), 0);
}

} // namespace
} // namespace glimmet
