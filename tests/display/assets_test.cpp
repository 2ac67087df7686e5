#include <gtest/gtest.h>

#include <filesystem>

#include "audio/sound_effects.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/font.h"
#include "platform/process.h"
#include "scores/score_file.h"
#include "support/screen.h"

namespace glimmet {
namespace {

TEST(FontFactors, GrowAsTheDisplayNarrows) {
    struct Case {
        int width;
        double first, second;
        int slot2Size; // NamedFont slot 2: 16 x the second factor, truncated
    };
    const Case cases[] = {{1024, 1.0, 1.0, 16},
                          {900, 1.0, 1.0, 16},
                          {800, 1.2, 1.4, 22},
                          {640, 1.2, 1.4, 22},
                          {599, 1.5, 2.0, 32}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(FirstFontFactor(c.width), c.first);
        EXPECT_DOUBLE_EQ(SecondFontFactor(c.width), c.second);
        EXPECT_EQ(static_cast<int>(16 * SecondFontFactor(c.width)), c.slot2Size);
    }
    EXPECT_EQ(static_cast<int>(24 * FirstFontFactor(800)), 28); // 28.8 truncated
}

class AssetLoading : public testing::Test {
  protected:
    test::ScreenRun run;
};

TEST_F(AssetLoading, OnlyExistingSoundEffectsAreLoggedInOrder) {
    std::filesystem::copy_file(GLIMMET_RUN_DIR "/Files/291/001.wav", "001.wav");
    std::filesystem::copy_file(GLIMMET_RUN_DIR "/Files/291/001.wav", "017.wav");
    run.OpenScreen();
    std::vector<std::string> log = run.Log();
    auto from = std::find(log.begin(), log.end(), "Loading Sound effects");
    ASSERT_NE(from, log.end());
    const std::vector<std::string> expected = {"Loading Sound effects", "\tSFX(1)", "\tSFX(17)",
                                               "Sounds loaded", ""};
    EXPECT_EQ(std::vector<std::string>(from, from + 5), expected);
    EXPECT_NE(SfxSound[1], 0);
    EXPECT_NE(SfxSound[17], 0);
    EXPECT_EQ(SfxSound[2], 0);
}

TEST_F(AssetLoading, MissingFilesLeaveEmptyAssetsAndFallbackFonts) {
    run.OpenScreen();
    EXPECT_EQ(TileSheet, 0);
    EXPECT_EQ(Icons, 0);
    ASSERT_NE(NamedFont[FontTitle96], 0);
    EXPECT_TRUE(FontIsFallback(NamedFont[FontTitle96]));
    for (int slot : {0, 8, 10, 18, 20, 28}) EXPECT_NE(FontSlot[static_cast<size_t>(slot)], 0) << slot;
    for (int slot : {9, 19, 29, 30, 99}) EXPECT_EQ(FontSlot[static_cast<size_t>(slot)], 0) << slot;
}

TEST_F(AssetLoading, RecordsOfThisRunSurviveADisplayChange) {
    run.OpenScreen();
    Scores played;
    played.Name = "This run";
    played.Timestamp = 99;
    AddScore(played);
    Setting[SettingWidth] = 1024;
    Setting[SettingHeight] = 768;
    run.OpenScreen(); // reloads every asset
    ASSERT_EQ(ScoreList.size(), 1u);
    EXPECT_EQ(ScoreList[0].Name, "This run");
    EXPECT_EQ(DisplayW, 1024);
}

TEST_F(AssetLoading, WithTheRealDataEveryAssetLoads) {
    std::filesystem::copy(GLIMMET_RUN_DIR "/Files", run.FilesPath(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    run.OpenScreen();
    for (int image : {IconsSmooth, Icons, FrameworkLogo, SiteLogo, BadgeImage, TitleLogo, MenuArtSmooth,
                      MenuArt, TileSheet, WallImage})
        EXPECT_NE(image, 0);
    EXPECT_NE(BadgeSound, 0);
    EXPECT_FALSE(FontIsFallback(NamedFont[FontBody24]));
    EXPECT_FALSE(FontIsFallback(NamedFont[FontLetter112]));
}

// At each display size the real fonts hold their text in the rows the screens draw it in: the hiscore
// rows (17 apart) and the messages at the bottom (16 above the edge), the detail box's name and score
// (21 apart), the about page's heading above its first line and its lines (20 apart), the title
// screen's settings hint (its first line 31 above the others, which lie 20 apart), and the farewell
// screen's lines, each inside the screen with 40 units to spare on either side. The headless display
// offers no 1920 x 1080 mode, so the assets are loaded as for each display size on the one open:
// text is measured from the faces' outlines, the same whatever display the glyphs are drawn on.
TEST_F(AssetLoading, TheRealFontsFitTheirRowsAtEveryDisplaySize) {
    for (const char* face : {"SVBasicManual.ttf", "November.ttf", "Blue Highway.ttf", "Acknowledge TT BRK.ttf"})
        std::filesystem::copy_file(std::string(GLIMMET_RUN_DIR "/Files/Common/") + face,
                                   run.FilesPath() + "/Common/" + face);
    run.OpenScreen();
    const char* const farewell[] = {"Why not take the next few minutes to hop back to the site",
                                    "where you found this game, and leave a comment.",
                                    "There are so many wonderful homebrew communities",
                                    "and developers out there, who bring you hundreds"};
    const int sizes[][2] = {{800, 600}, {1024, 768}, {1920, 1080}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        DisplayW = size[0];
        DisplayH = size[1];
        ChooseDrawingArea();
        LoadCommonAssets();
        ASSERT_FALSE(FontIsFallback(NamedFont[FontSmall]));
        SetFont(NamedFont[FontSmall]);
        EXPECT_LE(TextHeight("Ag"), 16);
        SetFont(NamedFont[FontBody24]);
        EXPECT_LE(TextHeight("Ag"), 21);
        UseFont(1, 7);
        EXPECT_LE(50 + TextHeight("About"), 95 + 20);
        UseFont(1, 2);
        EXPECT_LE(TextHeight("Ag"), 20);
        const bool small = DisplayW < 900; // the hint's sizes, as the title screen picks them
        UseFont(2, small ? 4 : 3);
        EXPECT_LE(TextHeight("Ag"), 31);
        UseFont(2, small ? 3 : 2);
        EXPECT_LE(TextHeight("Ag"), 20);
        UseFont(2, 5);
        EXPECT_LE(TextHeight("Ag"), 40);
        for (const char* line : farewell) EXPECT_LE(40 + TextWidth(line), ScreenW - 40) << line;
    }
}

} // namespace
} // namespace glimmet
