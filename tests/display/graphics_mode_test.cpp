/*
 * Tests the display-mode list, the drawing area chosen from the display's shape, and the opening
 * of the display. Request resets every setting to its default and fakes an 800 x 600 display
 * before each mode-list case, so no case depends on what an earlier one left behind. The
 * ApplyGraphicsRun tests open the screen through a test::ScreenRun and read its log. Block cuts
 * one opening's lines out of that log, so a second opening is checked on its own lines and not on
 * the first one's.
 */
#include <gtest/gtest.h>

#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/messages.h"
#include "platform/display.h"
#include "platform/files.h"
#include "support/screen.h"

namespace glimmet {
namespace {

// The default settings, the display in use at 800 x 600, and a request for width x height.
void Request(int width, int height) {
    // Defaults come first, so the width and height written after them are the ones that stay.
    SetDefaultSettings();
    DisplayW = 800;
    DisplayH = 600;
    Setting[SettingWidth] = width;
    Setting[SettingHeight] = height;
}

TEST(ModeList, KeepsUsableShapesOnceInReportedOrder) {
    Request(1280, 720);
    // Of the eight reported modes, 1280 x 1024 is 5:4, the second 1920 x 1080 differs only in
    // depth and rate, and the last 1280 x 720 repeats an earlier size; the five shapes left keep
    // the order in which they were first reported.
    BuildModeList({{1920, 1080, 32, 60},
                   {1280, 1024, 32, 60}, // 5:4: never listed
                   {1920, 1080, 16, 75}, // the same size again
                   {1280, 720, 24, 60},
                   {1680, 1050, 32, 60},
                   {1366, 768, 32, 60}, // 1366 * 9 / 16 = 768
                   {1024, 768, 32, 60},
                   {1280, 720, 32, 60}});
    // 1024 x 768 is 4:3 and stays in the list, so only the 5:4 mode and the two repeats are
    // dropped.
    ASSERT_EQ(ModeCount, 5);
    // Place 0 is only padding: the mode table is read from 1 up.
    const int widths[6] = {0, 1920, 1280, 1680, 1366, 1024};
    for (int i = 1; i <= 5; i++) EXPECT_EQ(ModeW[static_cast<size_t>(i)], widths[i]);
    // The requested 1280 x 720 is the second listed shape, so the index is 2 and the display size
    // takes its width and height.
    EXPECT_EQ(Setting[SettingModeIndex], 2);
    EXPECT_EQ(DisplayW, 1280);
    EXPECT_EQ(DisplayH, 720);
}

TEST(ModeList, UnlistedRequestFallsBackToTheSizeInUse) {
    // 1280 x 1024 is never listed, so the request can't be matched and the width and height fall
    // back to the 800 x 600 in use.
    Request(1280, 1024);
    BuildModeList({{1280, 1024, 32, 60}, {1024, 768, 32, 60}});
    EXPECT_EQ(Setting[SettingWidth], 800);
    EXPECT_EQ(Setting[SettingHeight], 600);
    // An empty report empties the list, and the fallback size set just before is kept.
    BuildModeList({});
    EXPECT_EQ(ModeCount, 0);
    EXPECT_EQ(Setting[SettingWidth], 800);
}

TEST(ModeList, NeverWritesPastTheTable) {
    std::vector<DisplayMode> many;
    // Widths from 4 to 11996 in steps of 4 give 2999 distinct 4:3 sizes, more than the list takes,
    // and the count stops at 2499.
    for (int w = 4; w < 4 * 3000; w += 4) many.push_back({w, w * 3 / 4, 32, 60});
    BuildModeList(many);
    EXPECT_EQ(ModeCount, 2499);
}

TEST(DrawingArea, FollowsTheDisplayShape) {
    struct Case {
        int w, h, areaW, areaH, wide;
    };
    // 16:10 displays get 1440 x 900 and 16:9 ones get 1600 x 900; 1366 x 768 counts as 16:9. Both
    // 4:3 cases get 1280 x 960 with the widescreen flag at 0.
    const Case cases[] = {{1680, 1050, 1440, 900, 1}, {1920, 1080, 1600, 900, 1}, {1366, 768, 1600, 900, 1},
                          {1024, 768, 1280, 960, 0},  {800, 600, 1280, 960, 0},   {1280, 800, 1440, 900, 1}};
    test::TempDir dir;
    for (const Case& c : cases) {
        DisplayW = c.w;
        DisplayH = c.h;
        ChooseDrawingArea();
        EXPECT_EQ(ScreenW, c.areaW) << c.w << "x" << c.h;
        EXPECT_EQ(ScreenH, c.areaH) << c.w << "x" << c.h;
        EXPECT_EQ(Setting[SettingWidescreen], c.wide) << c.w << "x" << c.h;
    }
}

// Each test gets its own ScreenRun, so the log and the files folder start afresh for it.
class ApplyGraphicsRun : public testing::Test {
  protected:
    test::ScreenRun run;
};

// The block the display opening adds to the log, from the dashes to the closing dashes.
std::vector<std::string> Block(const std::vector<std::string>& log, size_t from) {
    // Searches from the given place, so a block written by an earlier opening is passed over.
    auto start = std::find(log.begin() + static_cast<long>(from), log.end(), "-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    auto end = std::find(start + 1, log.end(), "-=-=-=-=-=-=-=-=-=-=-=-=-=-");
    // Takes the closing dashes when they are found; without them the block runs to the log's end.
    return std::vector<std::string>(start, end == log.end() ? end : end + 1);
}

TEST_F(ApplyGraphicsRun, SecondOpeningAppendsItsBlockAndPlaysNoStartupSound) {
    run.OpenScreen();
    EXPECT_EQ(AssetsLoaded, 1);
    EXPECT_FALSE(FileExists("crash.dat"));
    size_t firstLength = run.Log().size();
    run.OpenScreen();
    std::vector<std::string> second = Block(run.Log(), firstLength);
    ASSERT_GE(second.size(), 4u);
    EXPECT_EQ(second[1], "Applying Graphical Settings");
    // The second opening logs that the mode was changed in game, which the first one does not.
    EXPECT_EQ(second[2], "\tChanged Graphics Mode ingame.");
    EXPECT_EQ(second[3], "\tUsing OpenGL Driver");
    EXPECT_EQ(std::count(second.begin(), second.end(), "Finished Loading"), 0);
    // After the opening, the working folder is back in Files/291.
    EXPECT_EQ(CurrentDir(), run.dir.path() + "/Files/291");
    EXPECT_TRUE(DisplayIsOpen());
}

TEST_F(ApplyGraphicsRun, CrashMarkerSwitchesOpenGlToTheAlternative) {
    struct Case {
        int backend;
        int expected;
        std::string line;
    };
    // With the crash marker present, back end 0 (OpenGL) becomes 1 and logs DirectX 9, while back
    // ends 1 and 2 are kept as they are.
    const Case cases[] = {{0, 1, "\tUsing DirectX 9 Driver"},
                          {2, 2, "\tUsing DirectX 7 Driver"},
                          {1, 1, "\tUsing DirectX 9 Driver"}};
    for (const Case& c : cases) {
        // The opening deletes the marker, so it is written again before each case.
        WriteTextFile("crash.dat", {});
        Setting[SettingBackend] = c.backend;
        size_t before = run.Log().size();
        run.OpenScreen();
        EXPECT_EQ(Setting[SettingBackend], c.expected);
        std::vector<std::string> block = Block(run.Log(), before);
        EXPECT_NE(std::find(block.begin(), block.end(), c.line), block.end()) << c.backend;
        EXPECT_FALSE(FileExists("crash.dat"));
    }
}

// Fullscreen keeps the desktop's mode, so a display size the screen has no mode of (the dummy screen
// has only 1024 x 768) is fullscreen too, scaled between bars.
TEST_F(ApplyGraphicsRun, FullscreenOnAScreenWithoutTheDisplaysMode) {
    Setting[SettingFullscreen] = 1;
    run.OpenScreen();
    EXPECT_EQ(Setting[SettingFullscreen], 1);
    EXPECT_TRUE(DisplayFullscreen());
    auto log = run.Log();
    // The logged resolution is the 800 x 600 display size at depth 32, not one of the screen's own
    // modes.
    EXPECT_NE(std::find(log.begin(), log.end(), "\tResolution : 800x600,32"), log.end());
    // No message is queued for the player, so the fullscreen request needs no fallback here.
    EXPECT_TRUE(MessageList.empty());
}

} // namespace
} // namespace glimmet
