// shrink_png halves a picture by averaging each 2 x 2 block, opaque, and refuses what it cannot read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/pixmap.h"
#include "support/temp_dir.h"

namespace glimmet {
namespace {

using namespace test;

int RunShrink(const std::string& args) {
    std::string cmd = std::string(GLIMMET_TOOLS_DIR) + "/shrink_png " + args + " > out.txt 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}

TEST(ShrinkPng, AveragesEachBlockOpaqueAndDropsAnOddEdge) {
    TempDir dir;
    Pixmap in = CreatePixmap(5, 3); // the last column and row have no partner
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) WritePixel(in, x, y, Argb(255, 250, 250, 250));
    WritePixel(in, 0, 0, Argb(255, 0, 0, 0));
    WritePixel(in, 1, 1, Argb(128, 10, 20, 30)); // alpha is not kept: screenshots are opaque
    WritePixel(in, 2, 0, Argb(255, 100, 0, 200));
    WritePixel(in, 3, 0, Argb(255, 100, 0, 200));
    WritePixel(in, 2, 1, Argb(255, 100, 0, 200));
    WritePixel(in, 3, 1, Argb(255, 101, 0, 200));
    ASSERT_TRUE(SavePixmapPng(in, "in.png", 9));
    ASSERT_EQ(RunShrink("in.png out.png"), 0);
    Pixmap out = LoadPixmap("out.png");
    ASSERT_EQ(out.width, 2);
    ASSERT_EQ(out.height, 1);
    EXPECT_EQ(ReadPixel(out, 0, 0), Argb(255, 128, 130, 133)); // (0 + 10 + 250 + 250 + 2) / 4 ...
    EXPECT_EQ(ReadPixel(out, 1, 0), Argb(255, 100, 0, 200));   // 100.25 rounds down
}

TEST(ShrinkPng, FailsOnAMissingOrTooSmallPictureAndAnUnwritableOutput) {
    TempDir dir;
    EXPECT_EQ(RunShrink("missing.png out.png"), 1);
    ASSERT_TRUE(SavePixmapPng(CreatePixmap(1, 4), "thin.png", 9));
    EXPECT_EQ(RunShrink("thin.png out.png"), 1);
    ASSERT_TRUE(SavePixmapPng(CreatePixmap(4, 4), "ok.png", 9));
    EXPECT_EQ(RunShrink("ok.png no/such/folder/out.png"), 1);
    EXPECT_EQ(RunShrink("ok.png"), 2);
}

} // namespace
} // namespace glimmet
