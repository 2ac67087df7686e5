// same_pixels compares one rectangle of two pictures and tells where they differ.
#include <gtest/gtest.h>

#include <string>

#include "platform/pixmap.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"

namespace glimmet {
namespace {

using namespace test;

TEST(SamePixels, TellsWhetherARectangleDiffersAndWhere) {
    TempDir dir;
    Pixmap a = CreatePixmap(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) WritePixel(a, x, y, Argb(255, x * 6, y * 8, 100));
    Pixmap b = a;
    WritePixel(b, 12, 20, Argb(255, 0, 0, 0));
    WritePixel(b, 30, 5, Argb(255, 1, 2, 3));
    ASSERT_TRUE(SavePixmapPng(a, "a.png", 9));
    ASSERT_TRUE(SavePixmapPng(b, "b.png", 9));
    struct Case {
        const char* rectangle;
        const char* result;
    } cases[] = {
        {"0 0 40 30", "1:12 5 19 16\n"}, // both differences
        {"0 0 20 30", "1:12 20 1 1\n"},  // the left one only
        {"0 0 12 30", "0:"},             // left of both
        {"31 0 9 30", "0:"},             // right of both
        {"0 0 41 30", "2:"},             // beyond the pictures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rectangle);
        std::string result = RunTool("same_pixels", std::string("a.png b.png ") + c.rectangle);
        EXPECT_EQ(c.result[0] == '2' ? result.substr(0, 2) : result, c.result);
    }
    EXPECT_EQ(RunTool("same_pixels", "a.png missing.png 0 0 1 1").substr(0, 2), "2:");
}

} // namespace
} // namespace glimmet
