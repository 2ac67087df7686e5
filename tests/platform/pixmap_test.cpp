// Pixmaps: PNG load, pixels, and saving at a zlib level.
#include "platform/pixmap.h"

#include <gtest/gtest.h>

#include "image.h"
#include "platform/files.h"
#include "support/display.h"
#include "support/temp_dir.h"

namespace glimmet::test {
namespace {

// Every alpha and colour channel takes many values, so a swapped channel or a lost alpha shows.
Pixmap Gradient(int width, int height) {
    // Gradient's channels stay inside 0 to 255 only up to 16 columns and 13 rows: alpha x * 16 +
    // 15 reaches 255 at x = 15, and red y * 20 reaches 240 at y = 12.
    Pixmap p = CreatePixmap(width, height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            WritePixel(p, x, y, Argb(x * 16 + 15, y * 20, x * 7 + y, 255 - x * 3));
    return p;
}

TEST(PixmapPng, SaveThenLoadGivesTheSamePixels) {
    TempDir dir;
    Pixmap original = Gradient(16, 12);
    // Each zlib level, from no compression to the highest, must give back the exact pixels with
    // alpha, since PNG is lossless at every level.
    for (int level : {0, 6, 9}) {
        std::string name = "shot" + std::to_string(level) + ".png";
        ASSERT_TRUE(SavePixmapPng(original, name, level));
        Pixmap loaded = LoadPixmap(name);
        EXPECT_EQ(loaded.width, 16);
        EXPECT_EQ(loaded.height, 12);
        EXPECT_EQ(loaded.pixels, original.pixels) << "level " << level;
    }
}

TEST(PixmapPng, HigherLevelWritesASmallerFile) {
    TempDir dir;
    Pixmap flat = CreatePixmap(200, 200);
    // One flat colour over 200 x 200 pixels packs very well, so the level 9 file must come to less
    // than a tenth of the level 0 file.
    for (uint32_t& p : flat.pixels) p = Argb(255, 30, 60, 90);
    ASSERT_TRUE(SavePixmapPng(flat, "store.png", 0));
    ASSERT_TRUE(SavePixmapPng(flat, "packed.png", 9));
    EXPECT_LT(ReadBytes("packed.png").size() * 10, ReadBytes("store.png").size());
}

TEST(PixmapPng, LoadsAFileMadeElsewhere) {
    // Files written by other software: the half-transparent pixel keeps its alpha of 128 exactly.
    Pixmap p = LoadPixmap(Fixture("alpha_2x1.png"));
    ASSERT_EQ(p.width, 2);
    EXPECT_EQ(ReadPixel(p, 0, 0), Argb(255, 10, 20, 30));
    EXPECT_EQ(ReadPixel(p, 1, 0), Argb(128, 200, 100, 50));
    Pixmap rgb = LoadPixmap(Fixture("strip_2x2.png"));
    ASSERT_EQ(rgb.width, 8);
    EXPECT_EQ(ReadPixel(rgb, 7, 0), Argb(255, 0, 255, 0)); // no alpha in the file: opaque
}

// A picture stored in every layout, interlaced or not, and with colour chunks that ask for a gamma,
// primaries, sRGB or an ICC profile, loads as the samples it stores: the same ARGB pixels as the plain
// 8-bit file (grey layouts as grey, layouts without alpha opaque), 16-bit samples by their high byte.
TEST(PixmapPng, LoadsTheStoredSamplesWhateverTheLayoutAndColourChunks) {
    TempDir dir;
    tools::Image pic = tools::MakeImage(5, 3);
    pic.alpha.assign(pic.px.size(), 255);
    const uint32_t colours[] = {0xFFFFFF, 0x00B2FC, 0xFFFF00, 0x00FF00, 0x102030, 0x808080, 0x000000, 0x7F0001};
    for (size_t i = 0; i < pic.px.size(); i++) {
        pic.px[i] = colours[i % 8];
        // Every pixel starts opaque, then pixel 4 is made fully transparent and pixel 9 half
        // transparent, so a lost or shifted alpha shows in the layouts that carry alpha.
        pic.alpha[i] = static_cast<uint8_t>(i == 4 ? 0 : (i == 9 ? 128 : 255));
    }
    // The pixel a layout should load: grey layouts repeat the red channel as the grey level, and
    // layouts without alpha load opaque, so pixel 4, stored with alpha 0, loads with alpha 255
    // from Rgb16 or Grey8.
    auto expected = [&](tools::PngLayout layout, size_t i) {
        uint32_t c = pic.px[i];
        int a = pic.alpha[i];
        bool grey = layout == tools::PngLayout::Grey8 || layout == tools::PngLayout::GreyAlpha16;
        bool alpha = layout != tools::PngLayout::Grey8 && layout != tools::PngLayout::Rgb16;
        int r = RedOf(c);
        return grey ? Argb(alpha ? a : 255, r, r, r) : Argb(alpha ? a : 255, r, GreenOf(c), BlueOf(c));
    };
    const tools::PngLayout layouts[] = {tools::PngLayout::Rgba8,    tools::PngLayout::Rgb16,
                                        tools::PngLayout::Rgba16,   tools::PngLayout::Grey8,
                                        tools::PngLayout::GreyAlpha16, tools::PngLayout::Palette8};
    struct Chunks {
        const char* name;
        bool gamma, chromaticity, srgb, icc;
    };
    const Chunks chunkSets[] = {{"none", false, false, false, false},
                                {"gAMA 1.0", true, false, false, false},
                                {"gAMA and cHRM", true, true, false, false},
                                {"sRGB", false, false, true, false},
                                {"iCCP", false, false, false, true}};
    // Six layouts, two interlace settings and five chunk sets make 60 files, each written over the
    // same form.png and then loaded.
    for (tools::PngLayout layout : layouts)
        for (bool interlaced : {false, true})
            for (const Chunks& chunks : chunkSets) {
                SCOPED_TRACE(testing::Message() << "layout " << static_cast<int>(layout) << ", interlaced "
                                                << interlaced << ", chunks " << chunks.name);
                tools::PngForm form{layout, interlaced, chunks.gamma, chunks.chromaticity, chunks.srgb, chunks.icc};
                ASSERT_TRUE(tools::WritePngAs("form.png", pic, form));
                Pixmap loaded = LoadPixmap("form.png");
                ASSERT_EQ(loaded.width, 5);
                ASSERT_EQ(loaded.height, 3);
                for (size_t i = 0; i < pic.px.size(); i++)
                    EXPECT_EQ(loaded.pixels[i], expected(layout, i)) << "pixel " << i;
            }
}

TEST(PixmapPng, FailuresGiveEmptyPixmapsOrFalse) {
    TempDir dir;
    // A file with a correct signature but no valid chunks after it, a missing file and a folder
    // all load as an empty pixmap.
    WriteBytes("bad.png", "\x89PNG\r\n\x1a\n garbage");
    EXPECT_TRUE(PixmapEmpty(LoadPixmap("bad.png")));
    EXPECT_TRUE(PixmapEmpty(LoadPixmap("missing.png")));
    EXPECT_TRUE(PixmapEmpty(LoadPixmap(".")));
    // Saving fails into a folder that does not exist, and an empty pixmap is refused before any
    // file is created.
    EXPECT_FALSE(SavePixmapPng(Gradient(2, 2), "no/such/folder/x.png", 9));
    EXPECT_FALSE(SavePixmapPng(Pixmap{}, "empty.png", 9));
    EXPECT_FALSE(FileExists("empty.png"));
}

TEST(PixmapPixels, ReadAndWriteInsideOnly) {
    Pixmap p = CreatePixmap(3, 2);
    ASSERT_EQ(p.pixels.size(), 6u);
    WritePixel(p, 2, 1, 0xFF123456u);
    // Writes outside the 3 x 2 area change nothing, and reads outside it, such as row 2, give 0.
    WritePixel(p, 3, 1, 0xFFFFFFFFu); // outside: ignored
    WritePixel(p, -1, 0, 0xFFFFFFFFu);
    EXPECT_EQ(ReadPixel(p, 2, 1), 0xFF123456u);
    EXPECT_EQ(ReadPixel(p, 0, 0), 0u);
    EXPECT_EQ(ReadPixel(p, 0, 2), 0u);
    EXPECT_EQ(RedOf(0xFF123456u), 0x12);
    EXPECT_EQ(GreenOf(0xFF123456u), 0x34);
    EXPECT_EQ(BlueOf(0xFF123456u), 0x56);
    // A zero or negative width makes the pixmap empty.
    EXPECT_TRUE(PixmapEmpty(CreatePixmap(0, 4)));
    EXPECT_TRUE(PixmapEmpty(CreatePixmap(-3, 4)));
}

} // namespace
} // namespace glimmet::test
