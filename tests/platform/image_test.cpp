// Images: loading strips and pictures, damaged files, and the pixel-exact overlap test.
#include "platform/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>

#include "support/display.h"
#include "support/temp_dir.h"

namespace glimmet::test {
namespace {

using ImageLoad = DisplayTest;

// The test expects the fixture cut into four 4 x 4 frames in reading order, so the probed pixels
// give red, green, blue and white for frames 0 to 3. With no flags, black pixels stay opaque
// black. Frame 4 and pixel (4,0) both lie past the last frame or its edge, and each reads as 0.
TEST_F(ImageLoad, StripIsCutLeftToRightThenTopToBottom) {
    int strip = LoadAnimImage(Fixture("strip_2x2.png"), 4, 4, 0, 4, 0);
    ASSERT_NE(strip, 0);
    EXPECT_EQ(ImageWidth(strip), 4);
    EXPECT_EQ(ImageHeight(strip), 4);
    EXPECT_EQ(ImageFrames(strip), 4);
    EXPECT_EQ(ImagePixel(strip, 0, 3, 3), Argb(255, 255, 0, 0));
    EXPECT_EQ(ImagePixel(strip, 1, 3, 3), Argb(255, 0, 255, 0));
    EXPECT_EQ(ImagePixel(strip, 1, 0, 0), Argb(255, 0, 0, 0)); // not masked: black stays
    EXPECT_EQ(ImagePixel(strip, 2, 0, 0), Argb(255, 0, 0, 255));
    EXPECT_EQ(ImagePixel(strip, 3, 1, 1), Argb(255, 255, 255, 255));
    EXPECT_EQ(ImagePixel(strip, 4, 0, 0), 0u); // no frame 4
    EXPECT_EQ(ImagePixel(strip, 0, 4, 0), 0u); // outside the frame
}

// Asking for 10 frames from frame 2 leaves only frames 2 and 3, so the count is cut to 2 and frame
// 0 of the result is the blue frame. With ImageMasked, the black corner of what was frame 3 reads
// 0. A first frame of 4, which is past the last, frames of 16 x 16, bigger than the picture, and a
// zero width each make the load fail with handle 0.
TEST_F(ImageLoad, FirstFrameOffsetAndTooManyFramesAreCutDown) {
    int strip = LoadAnimImage(Fixture("strip_2x2.png"), 4, 4, 2, 10, ImageMasked);
    ASSERT_NE(strip, 0);
    EXPECT_EQ(ImageFrames(strip), 2);
    EXPECT_EQ(ImagePixel(strip, 0, 0, 0), Argb(255, 0, 0, 255));
    EXPECT_EQ(ImagePixel(strip, 1, 0, 0), 0u); // black, masked
    EXPECT_EQ(LoadAnimImage(Fixture("strip_2x2.png"), 4, 4, 4, 1, 0), 0);
    EXPECT_EQ(LoadAnimImage(Fixture("strip_2x2.png"), 16, 16, 0, 1, 0), 0);
    EXPECT_EQ(LoadAnimImage(Fixture("strip_2x2.png"), 0, 4, 0, 1, 0), 0);
}

// Even with both flags set, neither pixel changes: the second keeps its alpha of 128 and the first
// keeps its colour.
TEST_F(ImageLoad, SinglePictureKeepsItsAlpha) {
    int image = LoadImage(Fixture("alpha_2x1.png"), ImageMasked | ImageFiltered);
    ASSERT_NE(image, 0);
    EXPECT_EQ(ImageWidth(image), 2);
    EXPECT_EQ(ImageHeight(image), 1);
    EXPECT_EQ(ImageFrames(image), 1);
    EXPECT_EQ(ImagePixel(image, 0, 0, 0), Argb(255, 10, 20, 30));
    EXPECT_EQ(ImagePixel(image, 0, 1, 0), Argb(128, 200, 100, 50));
}

// A PNG cut to half its bytes, a text file, an empty file, a missing file and an empty name must
// each give handle 0 from both loaders. Handle 0 then reports zero width, height and frames, and
// drawing it leaves the display unchanged.
TEST_F(ImageLoad, MissingOrDamagedFilesGiveTheEmptyImage) {
    TempDir dir;
    std::string png = ReadBytes(Fixture("strip_2x2.png"));
    WriteBytes("cut.png", png.substr(0, png.size() / 2));
    WriteBytes("text.png", "not a picture at all");
    WriteBytes("empty.png", "");
    OpenDisplayFor(20, 20, 20, 20);
    for (const char* name : {"missing.png", "cut.png", "text.png", "empty.png", ""}) {
        int image = LoadImage(name, 0);
        EXPECT_EQ(image, 0) << name;
        EXPECT_EQ(LoadAnimImage(name, 4, 4, 0, 4, 0), 0) << name;
        EXPECT_EQ(ImageWidth(image), 0);
        EXPECT_EQ(ImageHeight(image), 0);
        EXPECT_EQ(ImageFrames(image), 0);
        DrawImage(image, 0, 0, 0); // draws nothing, and does not fail
    }
    // Every draw above used handle 0, so the corner pixel is expected to be black still.
    EXPECT_TRUE(ColourNear(PixelAt(0, 0), 0, 0, 0));
}

// Freeing a makes its handle read as empty, and the next image created is expected to reuse a's
// number while b stays as it was. Closing the display empties every handle that is left.
TEST_F(ImageLoad, HandlesAreReusedAfterFreeAndClearedWithTheDisplay) {
    OpenDisplayFor(20, 20, 20, 20);
    int a = CreateImage(2, 2, 0);
    int b = CreateImage(3, 3, 0);
    EXPECT_NE(a, b);
    FreeImage(a);
    EXPECT_EQ(ImageWidth(a), 0);
    EXPECT_EQ(CreateImage(5, 5, 0), a);
    EXPECT_EQ(ImageWidth(b), 3);
    CloseDisplay();
    EXPECT_EQ(ImageWidth(b), 0); // images belong to the display
}

// At scale 2 each 4 x 4 frame covers 8 x 8 display pixels, drawn at x = 0, 10, 20 and 30. The
// probes at x = 4, 14, 24 and 34 hit each frame's middle. The probes at (10,0) and (30,0) hit the
// masked corners of frames 1 and 3, where only the black display shows.
TEST_F(ImageLoad, StripFramesDrawFromOneTexture) {
    OpenDisplayFor(40, 10, 40, 10);
    int strip = LoadAnimImage(Fixture("strip_2x2.png"), 4, 4, 0, 4, ImageMasked | ImageFiltered);
    SetScale(2, 2);
    for (int f = 0; f < 4; f++) DrawImage(strip, static_cast<float>(f * 10), 0, f);
    EXPECT_TRUE(ColourNear(PixelAt(4, 4), 255, 0, 0));
    EXPECT_TRUE(ColourNear(PixelAt(14, 4), 0, 255, 0));
    EXPECT_TRUE(ColourNear(PixelAt(10, 0), 0, 0, 0)); // the masked corner of frame 1
    EXPECT_TRUE(ColourNear(PixelAt(24, 4), 0, 0, 255));
    EXPECT_TRUE(ColourNear(PixelAt(34, 4), 255, 255, 255));
    EXPECT_TRUE(ColourNear(PixelAt(30, 0), 0, 0, 0));
}

// --- Composed pairs ---------------------------------------------------------------------------

// A 64 x 64 strip of two frames like the title art: coloured blocks, with black (masked) sky and holes.
Pixmap ArtStrip() {
    // There are two 64 x 64 frames side by side. Pixels above a slope are holes: the slope is at
    // row 20 at a frame's left edge and row 35 at its right, since 20 + 63 / 4 = 35. So are the
    // lattice cells where x / 5 + y / 7 is a multiple of 4. For example, x = 10, y = 0 gives 20 +
    // 2 = 22 > 0, so that pixel is sky.
    Pixmap p = CreatePixmap(128, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 128; x++) {
            bool hole = y < 20 + (x % 64) / 4 || ((x / 5 + y / 7) % 4 == 0);
            // Blue stays in 90..96, so no solid pixel is pure black, and masking removes only the
            // holes.
            WritePixel(p, x, y,
                       hole ? Argb(255, 0, 0, 0) : Argb(255, (x * 37) & 255, (y * 53) & 255, 90 + x % 7));
        }
    return p;
}

// A backdrop of coloured bands under every pixel, so that what the art leaves on it shows.
void DrawBands() {
    // Calling ResetPen on both sides keeps the bands from taking on, or leaving behind, the pen
    // state of the draws around them.
    ResetPen();
    SetBlend(BlendSolid);
    for (int band = 0; band < 16; band++) {
        // The sixteen bands, each 80 wide, cover the whole 1280 x 960 area the pair test uses.
        // Band 0 is 0,255,0 and band 15 is 240,75,70, since 1350 & 255 = 70.
        SetColor(band * 16, 255 - band * 12, (band * 90) & 255);
        DrawRect(static_cast<float>(band * 80), 0, 80, 960);
    }
    ResetPen();
}

// The display size is in real pixels. The scale applies to both images of the pair, the position
// is in the 1280 x 960 drawing area, and the frame is 0 or 1 of the art strip.
struct PairCase {
    int displayW, displayH;
    float scale, x, y;
    int frame;
};

// GoogleTest calls this overload to print a parameter in failure messages.
void PrintTo(const PairCase& c, std::ostream* out) {
    *out << c.displayW << "x" << c.displayH << " scale " << c.scale << " at " << c.x << "," << c.y
         << " frame " << c.frame;
}

class ImagePair : public DisplayTest, public testing::WithParamInterface<PairCase> {};

// The pair's composed picture leaves the pixels its two draws leave, up to the rounding of the
// composition, wherever it lands: partly off every edge, at fractional display pixels, at scales whose
// size is not whole; and the log holds the two draws.
TEST_P(ImagePair, LeavesThePixelsOfItsTwoDraws) {
    const PairCase c = GetParam();
    TempDir dir;
    ASSERT_TRUE(SavePixmapPng(ArtStrip(), "art.png", 1));
    OpenDisplayFor(c.displayW, c.displayH, 1280, 960);
    SetCentreHandles(true);
    int plain = LoadAnimImage("art.png", 64, 64, 0, 2, ImageMasked);
    int smooth = LoadAnimImage("art.png", 64, 64, 0, 2, ImageMasked | ImageFiltered);
    // Each call redraws the bands so that every picture starts on the same backdrop. It records
    // only the pair's draws and turns composition back on after the pair, whichever way the pair
    // was drawn.
    auto frame = [&](bool paired) {
        DrawBands();
        RecordDraws(true);
        SetScale(c.scale, c.scale);
        ComposeImagePairs(paired);
        DrawImagePair(plain, smooth, c.x, c.y, c.frame, 0.4f);
        ComposeImagePairs(true);
        std::string log = DrawLogText();
        RecordDraws(false);
        ResetPen();
        return std::make_pair(GrabScreen(0, 0, c.displayW, c.displayH), log);
    };
    // The reference is the pair drawn as two separate draws, with composition off.
    auto [two, twoLog] = frame(false);
    // Both composed passes are compared with the same reference, so a kept picture that had gone
    // stale would show up in the second.
    for (int again = 0; again < 2; again++) { // made, then kept
        auto [one, oneLog] = frame(true);
        // Composing must not change what the draw log records.
        EXPECT_EQ(oneLog, twoLog);
        long differing = 0;
        int worst = WorstChannelDifference(one, two, differing, [](int, int) { return false; });
        // A tolerance of 2 per channel allows for the composition's rounding. The count of
        // differing pixels only appears in the failure message.
        EXPECT_LE(worst, 2) << differing << " pixels differ";
    }
}

// At scale 24 a frame is 1536 units wide, more than the whole 1280 area, so it always crosses
// edges. At 1024 x 768 the ratio is 0.8, so the frames come out 1228.8 or 716.8 pixels wide, not
// whole. A position such as 613 at ratio 0.625 lands on 383.125, a fractional display pixel.
// Negative or large positions put the pair partly off each edge.
INSTANTIATE_TEST_SUITE_P(
    Places, ImagePair,
    testing::Values(PairCase{800, 600, 24, 640, 480, 0}, PairCase{800, 600, 24, 613, -301, 0},
                    PairCase{800, 600, 14, 448, 700, 1}, PairCase{800, 600, 14, 447, 389, 1},
                    PairCase{800, 600, 14, 1101, 903, 0}, PairCase{1024, 768, 24, 639, 900, 1},
                    PairCase{1024, 768, 14, -3, 333, 1}));

// --- Overlap -------------------------------------------------------------------------------------

// A frame with a shape that has holes and no symmetry, so that mirroring and turning matter.
Pixmap ShapeA() {
    // A '#' marks an opaque pixel. The shape matches neither its mirror image nor any quarter turn
    // of itself, so a wrong flip or turn changes the result.
    Pixmap p = CreatePixmap(6, 5);
    const char* rows[5] = {"##....", "#..#..", "..###.", ".....#", "#....."};
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 6; x++)
            if (rows[y][x] == '#') WritePixel(p, x, y, Argb(255, 200, 50, 50));
    return p;
}

Pixmap ShapeB() {
    Pixmap p = CreatePixmap(4, 4);
    const char* rows[4] = {".#..", "###.", ".#..", "...#"};
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            if (rows[y][x] == '#') WritePixel(p, x, y, Argb(90, 50, 200, 50)); // half-transparent counts
    return p;
}

// Brute force: paints each frame's opaque pixels into unit cells of the area by testing every cell's
// centre against the frame, and looks for a cell painted by both. Exact when the pixel edges fall on
// whole units, which holds for whole positions, whole scales and quarter turns.
bool CoveredAt(const Pixmap& p, float handleX, float handleY, float x, float y, float cx, float cy) {
    // CoveredAt maps the cell centre back into the frame's pixel space. It subtracts the
    // placement, applies the inverse rotation matrix for the pen angle, divides by the pen scale
    // and adds the handle. For example, with no turn, scale 2 and handle 0, the centre (3.5, 0.5)
    // gives u = 1.75, v = 0.25, which is pixel (1,0).
    float rad = Pen.rotation * 3.14159265358979f / 180.0f;
    float dx = cx - x, dy = cy - y;
    float rx = dx * std::cos(rad) + dy * std::sin(rad), ry = -dx * std::sin(rad) + dy * std::cos(rad);
    float u = rx / Pen.scaleX + handleX, v = ry / Pen.scaleY + handleY;
    // Negative u or v counts as uncovered. With scale -2, cells to the right of x give negative u,
    // so the frame shows mirrored to the left.
    return AlphaOf(ReadPixel(p, static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)))) != 0 &&
           u >= 0 && v >= 0;
}

// The 64 x 64 unit square from -32 to 31 holds every frame in the placements below. The farthest
// reach is B at offset 16 with scale 3 and a top-left handle: 16 + 4 x 3 = 28. The scan returns on
// the first cell both frames cover.
bool BruteOverlap(const Pixmap& a, float xA, float yA, const Pixmap& b, float xB, float yB, bool centre) {
    float haX = centre ? a.width / 2.0f : 0, haY = centre ? a.height / 2.0f : 0;
    float hbX = centre ? b.width / 2.0f : 0, hbY = centre ? b.height / 2.0f : 0;
    for (int cy = -32; cy < 32; cy++)
        for (int cx = -32; cx < 32; cx++)
            if (CoveredAt(a, haX, haY, xA, yA, cx + 0.5f, cy + 0.5f) &&
                CoveredAt(b, hbX, hbY, xB, yB, cx + 0.5f, cy + 0.5f))
                return true;
    return false;
}

// Holds the pen scale on each axis, the rotation in degrees, and whether handles are centred.
struct Placing {
    float scaleX, scaleY, rotation;
    bool centre;
};

void PrintTo(const Placing& p, std::ostream* out) {
    *out << "scale " << p.scaleX << "," << p.scaleY << " turn " << p.rotation
         << (p.centre ? " centred" : " top-left");
}

// This fixture is not a DisplayTest. TearDown closes the display, which empties every image
// handle, and resets drawing test mode, so the images and pen settings of one placement do not
// reach the next.
class ImageOverlap : public testing::TestWithParam<Placing> {
  protected:
    void TearDown() override {
        FreeAllImagesForTest();
        ResetDrawingTestMode();
    }
    static void FreeAllImagesForTest() { CloseDisplay(); }
};

// B is placed at every whole offset from -16 to 16 on each axis, 1089 positions, with A at the
// origin. At each, ImagesOverlap must agree with the brute force, with the images given in either
// order. The pen scale and rotation are set once and shared by both images.
TEST_P(ImageOverlap, AgreesWithBruteForceOverEveryOffset) {
    const Placing& placing = GetParam();
    SetCentreHandles(placing.centre);
    Pixmap a = ShapeA(), b = ShapeB();
    // A loads without a mask and B with one. Neither has black '#' pixels, so alpha alone decides
    // which pixels cover.
    int imageA = ImageFromPixmap(a, 0), imageB = ImageFromPixmap(b, ImageMasked);
    SetScale(placing.scaleX, placing.scaleY);
    SetRotation(placing.rotation);
    // Requiring both counts to be above zero means an answer that never changes cannot pass.
    int touching = 0, apart = 0;
    for (int dy = -16; dy <= 16; dy++) {
        for (int dx = -16; dx <= 16; dx++) {
            bool expected =
                BruteOverlap(a, 0, 0, b, static_cast<float>(dx), static_cast<float>(dy), placing.centre);
            // ASSERT stops at the first disagreement rather than reporting hundreds.
            ASSERT_EQ(
                ImagesOverlap(imageA, 0, 0, 0, imageB, 0, static_cast<float>(dx), static_cast<float>(dy)),
                expected)
                << "B at (" << dx << ", " << dy << ")";
            // The test is symmetric.
            ASSERT_EQ(
                ImagesOverlap(imageB, 0, static_cast<float>(dx), static_cast<float>(dy), imageA, 0, 0, 0),
                expected);
            (expected ? touching : apart)++;
        }
    }
    EXPECT_GT(touching, 0);
    EXPECT_GT(apart, 0);
}

// Every placement uses whole scales, including negative ones, and quarter turns, which are the
// cases where the cell sampling of the brute force is exact.
INSTANTIATE_TEST_SUITE_P(Placements, ImageOverlap,
                         testing::Values(Placing{1, 1, 0, false},
                                         Placing{2, 2, 0, true}, // the game's touch test
                                         Placing{2, 2, 0, false}, Placing{3, 1, 0, false},
                                         Placing{-2, 2, 0, true}, Placing{2, -3, 0, false},
                                         Placing{2, 2, 90, true}, Placing{1, 2, 180, false},
                                         Placing{2, 2, 270, true}));

TEST(ImageOverlapCases, EdgesTouchingIsNotOverlap) {
    Pixmap block = CreatePixmap(2, 2);
    for (uint32_t& p : block.pixels) p = Argb(255, 1, 1, 1);
    int a = ImageFromPixmap(block, 0);
    SetScale(2, 2);
    // At scale 2 the block covers 4 x 4 units. At 3.9 the two overlap by 0.1. At (4,0) they share
    // only an edge and at (4,4) only a corner, so neither counts. At (-3.5, 3.5) they share a 0.5
    // x 0.5 square.
    EXPECT_TRUE(ImagesOverlap(a, 0, 0, 0, a, 0, 3.9f, 0));
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 4, 0)); // side by side
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 4, 4)); // corner to corner
    EXPECT_TRUE(ImagesOverlap(a, 0, 0, 0, a, 0, -3.5f, 3.5f));
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 1, 0, 0)); // no frame 1
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, 0, 0, 0, 0)); // the empty image
    SetScale(0, 2);
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 0, 0)); // nothing covered at scale 0
    // Both copies turn by the same 30 degrees, so the second is the first moved along. No two
    // points of a 4 x 4 square are more than 4 times the square root of 2, about 5.66, apart, so
    // at 7 apart they cannot touch, while at (1,1) they must.
    SetRotation(30);
    SetScale(2, 2);
    EXPECT_TRUE(ImagesOverlap(a, 0, 0, 0, a, 0, 1, 1));
    EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 7, 0));
    // A plain TEST has no TearDown, so the display and test mode are cleaned up by hand.
    CloseDisplay();
    ResetDrawingTestMode();
}

// Each check runs both unturned and turned, with ResetPen clearing the scale left by the previous
// pass. Floats near 1e6 are spaced 0.0625 apart, so the offset of 3 is exact and the blocks must
// overlap.
TEST(ImageOverlapCases, FarAwayAndUndefinedPlacesAreSafe) {
    Pixmap block = CreatePixmap(4, 4);
    for (uint32_t& p : block.pixels) p = Argb(255, 1, 1, 1);
    int a = ImageFromPixmap(block, 0);
    for (float rotation : {0.0f, 30.0f}) {
        ResetPen();
        SetRotation(rotation);
        EXPECT_TRUE(ImagesOverlap(a, 0, 1e6f, 1e6f, a, 0, 1e6f + 3, 1e6f)) << rotation;
        ImagesOverlap(a, 0, 1e9f, 1e9f, a, 0, 1e9f, 1e9f); // beyond float precision: only has to end
        // The distance between -3e38 and 3e38 exceeds the largest float, so a float difference
        // becomes infinite. The answer must still be no overlap, as it must be for a NaN position,
        // an infinite scale, or a scale so small that the blocks shrink to almost nothing.
        EXPECT_FALSE(ImagesOverlap(a, 0, -3e38f, 0, a, 0, 3e38f, 0)) << rotation;
        EXPECT_FALSE(ImagesOverlap(a, 0, NAN, 0, a, 0, 0, 0)) << rotation;
        SetScale(INFINITY, 1);
        EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 0, 0)) << rotation;
        SetScale(1e-30f, 1e-30f);
        EXPECT_FALSE(ImagesOverlap(a, 0, 0, 0, a, 0, 5, 5)) << rotation;
    }
    CloseDisplay();
    ResetDrawingTestMode();
}

TEST(ImageOverlapCases, TransparentPixelsNeverTouch) {
    Pixmap ring = CreatePixmap(3, 3);
    for (uint32_t& p : ring.pixels) p = Argb(255, 0, 0, 0); // black: masked away below
    // The value 9,9,9 is near black but not black. It is expected to survive the mask, as the
    // third check shows.
    WritePixel(ring, 0, 0, Argb(255, 9, 9, 9));
    int masked = ImageFromPixmap(ring, ImageMasked);
    int plain = ImageFromPixmap(ring, 0);
    SetScale(1, 1);
    // Masked, each copy has only its (0,0) pixel, and at offset (1,1) those land on different
    // cells. Unmasked, all nine pixels cover, so the copies overlap.
    EXPECT_FALSE(ImagesOverlap(masked, 0, 0, 0, masked, 0, 1, 1));
    EXPECT_TRUE(ImagesOverlap(plain, 0, 0, 0, plain, 0, 1, 1));
    EXPECT_TRUE(ImagesOverlap(masked, 0, 0, 0, plain, 0, 0, 0));
    CloseDisplay();
    ResetDrawingTestMode();
}

} // namespace
} // namespace glimmet::test
