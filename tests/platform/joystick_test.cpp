// Joysticks read through SDL's virtual joysticks, set by the input script.
#include "platform/joystick.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/input.h"
#include "platform/input_script.h"

namespace glimmet {
namespace {

class PlatformJoystick : public testing::Test {
  protected:
    void SetUp() override { ResetInput(); }
    void TearDown() override { ResetInput(); }
};

// A stick with 10 buttons gives the mask 1023, which is 2 to the 10th minus 1. With 32 buttons,
// only 31 bits are set, so the mask stays a positive int. After detaching, the count returns to
// what it was, and a port past the attached sticks has an empty name.
TEST_F(PlatformJoystick, CountNameAndButtonMask) {
    int before = JoystickCount();
    int port = AttachTestJoystick("Test Pad", 10, true);
    ASSERT_GE(port, 0);
    EXPECT_EQ(JoystickCount(), before + 1);
    EXPECT_EQ(JoystickName(port), "Test Pad");
    EXPECT_EQ(JoystickButtonMask(port), 1023);
    int none = AttachTestJoystick("No Buttons", 0, false);
    EXPECT_EQ(JoystickButtonMask(none), 0);
    int many = AttachTestJoystick("Many Buttons", 32, false);
    EXPECT_EQ(JoystickButtonMask(many), 0x7FFFFFFF) << "at most 31 buttons are counted";
    DetachTestJoysticks();
    EXPECT_EQ(JoystickCount(), before);
    EXPECT_EQ(JoystickName(port + 5), "");
}

// A mapping file (as a player drops into the Files folder) makes a stick SDL did not know a pad.
TEST_F(PlatformJoystick, MappingFileMakesAStickAKnownPad) {
    // The stick starts out as an unknown pad, and a missing mapping file adds no mappings.
    int port = AttachTestJoystick("Dropped Pad", 11, true);
    ASSERT_GE(port, 0);
    EXPECT_FALSE(JoystickIsPad(port));
    EXPECT_EQ(AddPadMappings(testing::TempDir() + "/no-such-mappings.txt"), 0);
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(port), guid, sizeof guid);
    for (int i = 4; i < 8; i++) guid[i] = '0'; // the name's checksum, which mappings leave out
    const std::string file = testing::TempDir() + "/gamecontrollerdb.txt";
    {
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fprintf(out, "# a comment line\n%s,Dropped Pad,a:b1,b:b0,leftx:a0,lefty:a1,platform:Linux,\n", guid);
        std::fclose(out);
    }
    // The file holds a comment line and one mapping, and only the mapping is counted.
    EXPECT_EQ(AddPadMappings(file), 1);
    std::remove(file.c_str());
    EXPECT_TRUE(JoystickIsPad(port));
    EXPECT_EQ(JoystickButtonMask(port), (1 << 11) - 1) << "presented in the fixed order";
    PressJoyButton(port, 1, AtOnce());
    EXPECT_TRUE(JoystickButton(port, 0)) << "raw button 1 is the south button, presented first";
}

// Axes 0 to 5 start at 0 and a missing axis reads 0. The extremes -1 and 1 read back exactly, but
// 0.5 only within 1e-4, because it passes through SDL's 16-bit axis values.
TEST_F(PlatformJoystick, AxesReadFromMinusOneToOne) {
    int port = AttachTestJoystick("Pad", 4, true);
    ASSERT_GE(port, 0);
    for (int axis = 0; axis < 6; axis++) EXPECT_DOUBLE_EQ(JoystickAxis(port, axis), 0.0);
    SetJoyAxis(port, 0, -1.0f, AtOnce());
    SetJoyAxis(port, 1, 0.5f, AtOnce());
    SetJoyAxis(port, 5, 1.0f, AtOnce());
    EXPECT_DOUBLE_EQ(JoystickAxis(port, 0), -1.0);
    EXPECT_NEAR(JoystickAxis(port, 1), 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(JoystickAxis(port, 5), 1.0);
    EXPECT_DOUBLE_EQ(JoystickAxis(port, 6), 0.0) << "a missing axis reads 0";
    EXPECT_DOUBLE_EQ(JoystickAxis(port, -1), 0.0);
}

// A centred hat reads -1. The eight directions read as fractions of a turn, in steps of 0.125, and
// setting -1 centres the hat again.
TEST_F(PlatformJoystick, HatReadsAFractionOfATurn) {
    int port = AttachTestJoystick("Pad", 4, true);
    ASSERT_GE(port, 0);
    EXPECT_DOUBLE_EQ(JoystickHat(port), -1.0);
    const double turns[] = {0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, -1};
    for (double turn : turns) {
        SetJoyHat(port, static_cast<float>(turn), AtOnce());
        EXPECT_DOUBLE_EQ(JoystickHat(port), turn);
    }
}

// A stick with no hat, or a missing stick, reads 0 rather than the centred value of -1.
TEST_F(PlatformJoystick, StickWithoutHatNeverReadsCentred) {
    int port = AttachTestJoystick("Hatless", 2, false);
    ASSERT_GE(port, 0);
    EXPECT_DOUBLE_EQ(JoystickHat(port), 0.0);
    EXPECT_DOUBLE_EQ(JoystickHat(port + 7), 0.0) << "nor does a missing stick";
}

TEST_F(PlatformJoystick, ButtonsFollowPressAndRelease) {
    int port = AttachTestJoystick("Pad", 4, false);
    ASSERT_GE(port, 0);
    long start = 0;
    // Frame 0 is already due, so the press applies at once.
    PressJoyButton(port, 3, AtFrame(start));
    EXPECT_TRUE(JoystickButton(port, 3));
    EXPECT_FALSE(JoystickButton(port, 2));
    EXPECT_FALSE(JoystickButton(port, 4)) << "beyond the stick's buttons";
    ReleaseJoyButton(port, 3, AtOnce());
    EXPECT_FALSE(JoystickButton(port, 3));
}

// Shutting down SDL's joystick subsystem makes reads return false and empty names. After
// DetachTestJoysticks, a newly attached stick must work again.
TEST_F(PlatformJoystick, SurvivesTheJoystickSubsystemShuttingDown) {
    int port = AttachTestJoystick("Pad", 4, true);
    ASSERT_GE(port, 0);
    PressJoyButton(port, 1, AtOnce());
    EXPECT_TRUE(JoystickButton(port, 1));
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK); // closes every stick behind our back
    EXPECT_FALSE(JoystickButton(port, 1));
    EXPECT_EQ(JoystickName(port), "");
    DetachTestJoysticks();
    int again = AttachTestJoystick("Pad", 4, true);
    ASSERT_GE(again, 0);
    PressJoyButton(again, 2, AtOnce());
    EXPECT_TRUE(JoystickButton(again, 2));
}

} // namespace
} // namespace glimmet
