// replay_game plays a scripted game on a small cave level and prints the frames a person works out by
// hand from the movement rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "image.h"
#include "support/temp_dir.h"

namespace glimmet {
namespace {

using namespace test;

// Solid white everywhere but a cave of columns 36..43 and rows 22..26, too small for a ledge.
void WriteCaveLevel(const std::string& file) {
    tools::Image lev = tools::MakeImage(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            bool cave = x >= 36 && x <= 43 && y >= 22 && y <= 26;
            tools::PutPixel(lev, x, y, cave ? tools::Rgb(0, 0, 0) : tools::Rgb(255, 255, 255));
        }
    ASSERT_TRUE(tools::WritePng(file, lev, false));
}

// A run folder with the game's tile sheet and backdrop and the cave level.
void MakeCaveRunFolder() {
    MakeFolder("Files/Common");
    MakeFolder("Files/291");
    for (const char* name : {"gfx.png", "wall.png"})
        WriteBytes(std::string("Files/291/") + name,
                   ReadBytes(std::string(GLIMMET_RUN_DIR) + "/Files/291/" + name));
    WriteCaveLevel("Files/291/lev.png");
}

// frame TX TY OX OY FallSpeed CamX CamY Clock Health GameScore
const char* const WalkJumpFrames = "1 36 26 8 0 5 36 26 5399 100 0\n"
                                   "2 36 26 16 0 5 36 26 5398 100 0\n"
                                   "3 36 26 24 0 5 36 26 5397 100 0\n"
                                   "4 36 26 32 0 5 36 26 5396 100 0\n"
                                   "5 37 26 -24 0 5 36 26 5395 100 0\n"
                                   "6 37 26 -24 0 -128 36 26 5394 100 0\n"
                                   "7 37 26 -24 -16 -123 36 26 5393 100 0\n"
                                   "8 37 26 -24 -31 -118 36 26 5392 100 0\n";

TEST(ReplayGame, WalksAndJumpsFrameByFrame) {
    TempDir dir;
    MakeCaveRunFolder();
    std::string cmd = std::string(GLIMMET_TOOLS_DIR) + "/replay_game 36 26 " GLIMMET_FIXTURES
                                                       "/replay_walk_jump.txt > frames.txt 2> errors.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes("errors.txt");
    EXPECT_EQ(ReadBytes("frames.txt"), WalkJumpFrames);
}

// Pictures of chosen frames change nothing in the replay, and show the frame as the game drew it.
TEST(ReplayGame, PicturesOfChosenFrames) {
    TempDir dir;
    MakeCaveRunFolder();
    std::string cmd = "env -u DISPLAY " + std::string(GLIMMET_TOOLS_DIR) +
                      "/replay_game 36 26 " GLIMMET_FIXTURES
                      "/replay_walk_jump.txt 3 8 > frames.txt 2> errors.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadBytes("errors.txt");
    EXPECT_EQ(ReadBytes("frames.txt"), WalkJumpFrames);
    for (const char* name : {"replay-0003.png", "replay-0008.png"}) {
        tools::Image shot;
        ASSERT_TRUE(tools::ReadPng(name, shot)) << name;
        EXPECT_EQ(shot.w, 800);
        EXPECT_EQ(shot.h, 600);
        // The cave's walls, the backdrop and the top line: far from one flat colour.
        std::set<uint32_t> colours;
        for (int y = 0; y < shot.h; y += 7)
            for (int x = 0; x < shot.w; x += 7) colours.insert(tools::PixelAt(shot, x, y));
        EXPECT_GT(colours.size(), 50u) << name;
    }
    EXPECT_FALSE(std::ifstream("replay-0004.png").good());
    EXPECT_FALSE(std::ifstream("replay-end.png").good()); // the game did not end
}

TEST(ReplayGame, RefusesAMissingScript) {
    TempDir dir;
    std::string cmd = std::string(GLIMMET_TOOLS_DIR) + "/replay_game 1 1 nothing.txt 2> errors.txt";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_NE(ReadBytes("errors.txt").find("nothing.txt"), std::string::npos);
}

} // namespace
} // namespace glimmet
