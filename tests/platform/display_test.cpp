// The display: modes, back-end choice and fallback, opening without a display, present and grab.
#include "platform/display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <ostream>
#include <string>

#include "platform/area.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/render_state.h"
#include "platform/sanitizer.h"
#include "support/display.h"

namespace glimmet::test {
namespace {

using DisplayModes = DisplayTest;

TEST_F(DisplayModes, DummyDriverReportsItsOneMode) {
    std::vector<DisplayMode> modes = ListDisplayModes();
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes[0].width, 1024);
    EXPECT_EQ(modes[0].height, 768);
    EXPECT_EQ(modes[0].depth, 32);
    EXPECT_TRUE(FullscreenModeExists(1024, 768, 32));
    EXPECT_FALSE(FullscreenModeExists(1024, 768, 16)); // right size, other depth
    EXPECT_FALSE(FullscreenModeExists(800, 600, 32));
}

TEST_F(DisplayModes, OpensWindowAndFullscreenAndClosesAgain) {
    ASSERT_TRUE(OpenDisplay(320, 200, 0, 60, "Flonder's Glimmet \xe9"));
    EXPECT_TRUE(DisplayIsOpen());
    EXPECT_EQ(Area.windowW, 320);
    EXPECT_EQ(Area.areaW, 320); // the area starts as the display
    SetWindowTitle("Glimmet \xff");
    CloseDisplay();
    EXPECT_FALSE(DisplayIsOpen());
    EXPECT_EQ(DisplayRendererName(), "");

    ASSERT_TRUE(OpenDisplay(1024, 768, 32, 60, "full"));
    EXPECT_TRUE(DisplayIsOpen());
}

Uint32 OpenWindowId();

// The frame keeps its shape in any output: the largest rectangle of that shape, centred between bars.
TEST(FrameFit, LargestRectangleOfTheFramesShapeCentred) {
    struct Case {
        int frameW, frameH, outW, outH;
        FrameRect fit;
    };
    const Case cases[] = {
        {800, 600, 800, 600, {0, 0, 800, 600}},     // the window as opened
        {800, 600, 1000, 600, {100, 0, 800, 600}},  // wider: bars left and right
        {800, 600, 800, 800, {0, 100, 800, 600}},   // taller: bars above and below
        {800, 600, 1280, 1024, {0, 32, 1280, 960}}, // a 5:4 screen
        {1600, 900, 1024, 768, {0, 96, 1024, 576}}, // 16:9 on 4:3
        {800, 600, 1601, 1201, {0, 0, 1601, 1200}}, // rounding keeps it inside
        {0, 600, 640, 480, {0, 0, 640, 480}},       // no frame: the whole output
    };
    for (const Case& c : cases) {
        FrameRect fit = FitFrame(c.frameW, c.frameH, c.outW, c.outH);
        EXPECT_EQ(std::vector<int>({fit.x, fit.y, fit.w, fit.h}),
                  std::vector<int>({c.fit.x, c.fit.y, c.fit.w, c.fit.h}))
            << c.frameW << "x" << c.frameH << " in " << c.outW << "x" << c.outH;
    }
}

// Display pixels per window point: whole pixels, the smaller way, 1 when not larger or unknown.
TEST(FrameFit, DensityIsTheOutputOverTheWindowInWholePixels) {
    struct Case {
        int outW, outH, winW, winH, density;
    };
    const Case cases[] = {
        {800, 600, 800, 600, 1},                              // an ordinary display
        {1600, 1200, 800, 600, 2},                            // a common high-density one
        {2400, 1800, 800, 600, 3}, {1601, 1201, 800, 600, 2}, // a pixel more is no more density
        {1200, 900, 800, 600, 1},                             // 1.5: left to the present's scaling
        {1600, 600, 800, 600, 1},                             // the smaller way counts
        {8000, 6000, 800, 600, 4},                            // at most MaxPixelDensity
        {400, 300, 800, 600, 1},                              // an output smaller than the window
        {1600, 1200, 0, 600, 1},                              // no window size
        {0, 0, 800, 600, 1},                                  // no output size
    };
    for (const Case& c : cases)
        EXPECT_EQ(PixelDensity(c.outW, c.outH, c.winW, c.winH), c.density)
            << c.outW << "x" << c.outH << " for " << c.winW << "x" << c.winH;
}

// A resized window shows the frame between bars, and the mouse maps into the drawing area through the
// frame's place: the bars' edges are the area's edges.
TEST_F(DisplayModes, ResizedWindowKeepsTheFramesShapeAndMapsTheMouse) {
    ASSERT_TRUE(OpenDisplay(800, 600, 0, 60, "resized"));
    SetVirtualResolution(1280, 960);
    SDL_Window* window = SDL_GetWindowFromID(OpenWindowId());
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1000, 600);
    PresentFrame(false);
    EXPECT_FLOAT_EQ(Area.viewX, 100);
    EXPECT_FLOAT_EQ(Area.viewW, 800);
    float ax = 0, ay = 0;
    WindowToArea(100, 0, ax, ay);
    EXPECT_FLOAT_EQ(ax, 0);
    WindowToArea(900, 600, ax, ay);
    EXPECT_FLOAT_EQ(ax, 1280);
    EXPECT_FLOAT_EQ(ay, 960);
    float wx = 0, wy = 0;
    AreaToWindow(640, 480, wx, wy);
    EXPECT_FLOAT_EQ(wx, 500);
    EXPECT_FLOAT_EQ(wy, 300);
    CloseDisplay();
}

// A fullscreen display takes the desktop's mode (the dummy driver's 1024 x 768) for any frame size,
// and the switch goes both ways on the open display.
TEST_F(DisplayModes, FullscreenTakesTheDesktopForAnyFrameAndSwitchesBack) {
    ASSERT_TRUE(OpenDisplay(800, 500, 32, 60, "full"));
    EXPECT_TRUE(DisplayFullscreen());
    int w = 0, h = 0;
    WindowSize(w, h);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({1024, 768}));
    PresentFrame(false);
    EXPECT_FLOAT_EQ(Area.viewY, 64); // 1024 x 640 between bars
    EXPECT_TRUE(SetFullscreen(false));
    EXPECT_FALSE(DisplayFullscreen());
    WindowSize(w, h);
    EXPECT_EQ(std::vector<int>({w, h}), std::vector<int>({800, 500})) << "the window's old size";
    EXPECT_TRUE(SetFullscreen(true));
    EXPECT_TRUE(DisplayFullscreen());
    CloseDisplay();
    EXPECT_FALSE(SetFullscreen(true)) << "no display";
}

// The number SDL gave the one open window (0: none among the first hundred).
Uint32 OpenWindowId() {
    for (Uint32 id = 1; id <= 100; id++)
        if (SDL_GetWindowFromID(id) != nullptr) return id;
    return 0;
}

// SDL numbers windows from 1 each time its video system starts: a replacing window numbered on from
// the old one shows that the video system, and with it the X server's client, stayed in between.
TEST_F(DisplayModes, ReplacingTheDisplayKeepsTheVideoSystem) {
    ASSERT_TRUE(OpenDisplay(320, 200, 0, 60, "first"));
    Uint32 firstId = OpenWindowId();
    ASSERT_NE(firstId, 0u);
    ASSERT_TRUE(OpenDisplay(640, 400, 0, 60, "second"));
    EXPECT_EQ(Area.windowW, 640);
    EXPECT_EQ(SDL_GetWindowFromID(firstId), nullptr) << "the old window is gone";
    EXPECT_NE(SDL_GetWindowFromID(firstId + 1), nullptr) << "the new window was numbered on";
    CloseDisplay();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "closing lets go of the video system";
}

TEST_F(DisplayModes, PointerHiddenBeforeTheDisplayOpensStaysHidden) {
    ShowPointer(false);
    ASSERT_TRUE(OpenDisplay(320, 200, 0, 60, "pointer"));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    ShowPointer(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

struct BackendCase {
    int wanted;
    int taken; // on the dummy driver only the software renderer runs
};

void PrintTo(const BackendCase& c, std::ostream* out) {
    *out << "wanted " << c.wanted << " taken " << c.taken;
}

class BackendFallback : public DisplayTest, public testing::WithParamInterface<BackendCase> {};

TEST_P(BackendFallback, TakesTheNextBackendThatRunsAndSaysWhich) {
    SelectBackend(GetParam().wanted);
    ASSERT_TRUE(OpenDisplay(160, 120, 0, 60, "test"));
    EXPECT_EQ(DisplayBackend(), GetParam().taken);
    EXPECT_EQ(DisplayRendererName(), "software");
}

INSTANTIATE_TEST_SUITE_P(DummyDriver, BackendFallback,
                         testing::Values(BackendCase{0, 2}, BackendCase{1, 2}, BackendCase{2, 2},
                                         BackendCase{-1, 2}, BackendCase{7, 2}));

TEST(DisplayMissing, NoVideoGivesFalseAndAMessage) {
    std::string before = std::getenv("SDL_VIDEODRIVER") != nullptr ? std::getenv("SDL_VIDEODRIVER") : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    testing::internal::CaptureStderr();
    bool opened = OpenDisplay(640, 480, 0, 60, "test");
    std::string message = testing::internal::GetCapturedStderr();
    std::vector<DisplayMode> modes = ListDisplayModes();
    bool fullscreen = FullscreenModeExists(1024, 768, 32);
    setenv("SDL_VIDEODRIVER", before.c_str(), 1);

    EXPECT_FALSE(opened);
    EXPECT_FALSE(DisplayIsOpen());
    EXPECT_NE(message.find("No display available"), std::string::npos) << message;
    EXPECT_TRUE(modes.empty());
    EXPECT_FALSE(fullscreen);
    // Drawing and presenting with no display are harmless.
    long presents = PresentCount();
    DrawRect(0, 0, 10, 10);
    PresentFrame(false);
    EXPECT_EQ(PresentCount(), presents + 1);
    EXPECT_EQ(GrabScreen(0, 0, 2, 2).pixels, std::vector<uint32_t>(4, 0));
}

// Without a window system SDL falls back to its offscreen driver, which would run the program with no
// window anyone sees. Unless SDL_VIDEODRIVER asks for it, that is no display: with DISPLAY unset and
// with a DISPLAY where no server answers.
TEST(DisplayMissing, NoWindowSystemIsNoDisplay) {
    std::map<std::string, std::string> kept;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        if (std::getenv(name) != nullptr) kept[name] = std::getenv(name);
        unsetenv(name);
    }
    for (const char* display : {"", ":4987"}) {
        if (*display != '\0') setenv("DISPLAY", display, 1);
        testing::internal::CaptureStderr();
        bool opened = OpenDisplay(640, 480, 0, 60, "test");
        std::string message = testing::internal::GetCapturedStderr();
        std::string driver = VideoDriverName();
        CloseDisplay();
        EXPECT_FALSE(opened && (driver == "offscreen" || driver == "dummy"))
            << "DISPLAY '" << display << "' opened on " << driver;
        if (!opened) {
            EXPECT_NE(message.find("No display available"), std::string::npos) << message;
        }
    }
    unsetenv("DISPLAY");
    for (const auto& [name, value] : kept) setenv(name.c_str(), value.c_str(), 1);
}

using FramePresent = DisplayTest;

TEST_F(FramePresent, LastFrameStaysReadableAfterPresent) {
    OpenDisplayFor(200, 150, 400, 300); // the area is twice the display
    SetColor(10, 200, 30);
    DrawRect(100, 100, 40, 20); // display pixels 50..69 x 50..59
    long presents = PresentCount();
    PresentFrame(false);
    PresentFrame(true); // with vsync (the dummy renderer cannot wait; it still presents)
    EXPECT_EQ(PresentCount(), presents + 2);

    Pixmap grab = GrabScreen(48, 48, 24, 14);
    ASSERT_EQ(grab.width, 24);
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 2, 2), 10, 200, 30));   // (50, 50)
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 21, 11), 10, 200, 30)); // (69, 59)
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 1, 1), 0, 0, 0));       // (49, 49)
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 22, 12), 0, 0, 0));     // (70, 60)
}

// A frame made dense (as on a high-density display) keeps its picture, the drawing area and the mouse's
// mapping, draws in its own pixels and is grabbed in the opened size's pixels, each the average of the
// 2 x 2 it spans. A present on the dummy driver's ordinary window finds density 1 and goes back to it.
TEST_F(FramePresent, DenseFrameKeepsThePictureTheAreaAndTheMouse) {
    OpenDisplayFor(200, 150, 400, 300);
    SetColor(10, 200, 30);
    DrawRect(100, 100, 40, 20); // display pixels 50..69 x 50..59
    ASSERT_TRUE(SetFrameDensity(2));
    EXPECT_EQ(std::vector<int>({Render.frameW, Render.frameH}), std::vector<int>({400, 300}));
    EXPECT_EQ(std::vector<int>({Area.areaW, Area.areaH, Area.windowW}), std::vector<int>({400, 300, 400}));
    float ax = 0, ay = 0;
    WindowToArea(50, 50, ax, ay); // window points, as mouse events give them
    EXPECT_FLOAT_EQ(ax, 100);
    EXPECT_FLOAT_EQ(ay, 100);
    Pixmap grab = GrabScreen(48, 48, 24, 14);
    ASSERT_EQ(std::vector<int>({grab.width, grab.height}), std::vector<int>({24, 14}));
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 3, 3), 10, 200, 30));   // (51, 51)
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 20, 10), 10, 200, 30)); // (68, 58)
    EXPECT_TRUE(ColourNear(ReadPixel(grab, 0, 0), 0, 0, 0));       // (48, 48)
    SetColor(200, 0, 0);
    DrawRect(0, 0, 1, 1); // one area unit: one of the four frame pixels of display pixel (0, 0)
    EXPECT_TRUE(ColourNear(PixelAt(0, 0), 50, 0, 0));
    EXPECT_FALSE(SetFrameDensity(MaxPixelDensity + 1));

    PresentFrame(false);
    EXPECT_EQ(std::vector<int>({Render.frameW, Render.frameH}), std::vector<int>({200, 150}));
    EXPECT_EQ(Area.windowW, 200);
    EXPECT_TRUE(ColourNear(PixelAt(60, 55), 10, 200, 30));
}

TEST_F(FramePresent, DrawingOffScreenLeavesTheFrameAsLastDrawn) {
    OpenDisplayFor(40, 30, 40, 30);
    SetColor(0, 200, 0);
    DrawRect(0, 0, 40, 30);
    PresentFrame(false);
    DrawOffScreen(true);
    ClearScreen();
    SetColor(200, 0, 0);
    DrawRect(0, 0, 20, 30);
    EXPECT_TRUE(ColourNear(PixelAt(10, 10), 200, 0, 0)) << "the drawing aside is readable";
    EXPECT_TRUE(ColourNear(PixelAt(30, 10), 0, 0, 0));
    PresentFrame(false); // shows the frame; the drawing stays aside
    SetColor(0, 0, 200);
    DrawRect(20, 0, 20, 30);
    EXPECT_TRUE(ColourNear(PixelAt(30, 10), 0, 0, 200));
    DrawOffScreen(false);
    EXPECT_TRUE(ColourNear(PixelAt(10, 10), 0, 200, 0)) << "the frame as presented";
    EXPECT_TRUE(ColourNear(PixelAt(30, 10), 0, 200, 0));
}

TEST_F(FramePresent, GrabOutsideTheFrameReadsZero) {
    OpenDisplayFor(40, 30, 40, 30);
    SetColor(255, 255, 255);
    DrawRect(0, 0, 40, 30);
    Pixmap grab = GrabScreen(35, 25, 10, 10);
    EXPECT_EQ(AlphaOf(ReadPixel(grab, 4, 4)), 255); // (39, 29) is inside
    EXPECT_EQ(ReadPixel(grab, 5, 5), 0u);           // (40, 30) is not
    EXPECT_TRUE(PixmapEmpty(GrabScreen(0, 0, 0, 5)));
}

TEST_F(FramePresent, GrabImageTakesTheFrameAndDrawsItBack) {
    OpenDisplayFor(64, 48, 64, 48);
    SetColor(0, 0, 255);
    DrawRect(0, 0, 8, 8);
    int snapshot = CreateImage(16, 16, 0);
    GrabImage(snapshot, 0, 0);
    EXPECT_TRUE(ColourNear(ImagePixel(snapshot, 0, 7, 7), 0, 0, 255));
    EXPECT_TRUE(ColourNear(ImagePixel(snapshot, 0, 8, 8), 0, 0, 0));
    ClearScreen();
    ResetPen();
    DrawImage(snapshot, 30, 30, 0);
    EXPECT_TRUE(ColourNear(PixelAt(37, 37), 0, 0, 255));
    EXPECT_TRUE(ColourNear(PixelAt(38, 38), 0, 0, 0));
}

// The accelerated back-ends, on the X display that the test script starts (skipped without one). The
// GL drivers that SDL loads are unloaded again when the display closes, and what they leave allocated
// can then no longer be told apart from a leak of ours, so they are tested in the plain build only.
class DisplayOnX : public DisplayTest, public testing::WithParamInterface<int> {
  protected:
    void TearDown() override {
        DisplayTest::TearDown();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
};

// Opens a 320 x 240 display on the test's X display with the back-end; why it cannot, or "".
std::string OpenOnX(int backend) {
    const char* x = std::getenv("GLIMMET_E2E_DISPLAY");
    if (x == nullptr || *x == '\0') return "no X display for this run";
    if (UnderAddressSanitizer()) return "GL drivers are not checked for leaks";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DISPLAY", x, 1);
    SelectBackend(backend);
    if (!OpenDisplay(320, 240, 0, 60, "test")) return "";
    if (VideoDriverName() != "x11") return "the video system was already started on " + VideoDriverName();
    return "";
}

TEST_P(DisplayOnX, DrawsIntoTheReadableFrame) {
    if (std::string why = OpenOnX(GetParam()); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(DisplayIsOpen());
    EXPECT_EQ(DisplayBackend(), GetParam());
    EXPECT_EQ(DisplayRendererName(), BackendDrivers[GetParam()]);
    SetVirtualResolution(640, 480);
    SetColor(255, 128, 0);
    DrawRect(100, 100, 40, 20); // display pixels 50..69 x 50..59
    ResetPen();
    SetCentreHandles(true);
    Pixmap white = CreatePixmap(2, 1);
    WritePixel(white, 0, 0, Argb(255, 255, 255, 255));
    int image = ImageFromPixmap(white, ImageMasked); // the right pixel is transparent
    SetScale(10, 10);
    SetRotation(90);               // the white half now points up
    DrawImage(image, 400, 300, 0); // about display pixel (200, 150)
    PresentFrame(false);
    EXPECT_TRUE(ColourNear(PixelAt(60, 55), 255, 128, 0));
    EXPECT_TRUE(ColourNear(PixelAt(70, 60), 0, 0, 0));
    EXPECT_TRUE(ColourNear(PixelAt(200, 147), 255, 255, 255));
    EXPECT_TRUE(ColourNear(PixelAt(200, 153), 0, 0, 0));
}

// A batch of filled rectangles goes to the renderer as triangles the first time and as a picture of its
// own once the same batch comes again: each time it must leave the pixels its rectangles drawn one by
// one leave, over a ground it covers wholly and over one it leaves gaps in, also after it changed.
TEST_P(DisplayOnX, RectangleBatchesLeaveWhatTheirRectanglesLeave) {
    if (std::string why = OpenOnX(GetParam()); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(DisplayIsOpen());
    auto ground = [] {
        ResetPen();
        SetColor(0, 90, 0);
        DrawRect(0, 0, 320, 240);
        SetRotation(-45);
    };
    struct Case {
        const char* name;
        float height; // of stripes every 30 pixels
        int shade;
    };
    const Case cases[] = {{"covering", 30, 40}, {"with gaps", 20, 40}, {"covering, other colours", 30, 90}};
    for (const Case& c : cases) {
        std::vector<FilledRect> stripes;
        for (int i = 0; i <= 240; i += 10)
            stripes.push_back(FilledRect{-100, static_cast<float>(3 * i), 320 + 1800, c.height,
                                         c.shade + i / 2, 255 - c.shade, 90});
        ground();
        for (const FilledRect& stripe : stripes) {
            SetColor(stripe.r, stripe.g, stripe.b);
            DrawRect(stripe.x, stripe.y, stripe.width, stripe.height);
        }
        const Pixmap single = GrabScreen(0, 0, 320, 240);
        for (int time = 1; time <= 3; time++) {
            ground();
            FillRects(stripes);
            Pixmap batch = GrabScreen(0, 0, 320, 240);
            int differing = 0;
            for (size_t i = 0; i < batch.pixels.size(); i++) differing += batch.pixels[i] != single.pixels[i];
            EXPECT_EQ(differing, 0) << c.name << ", time " << time;
        }
        const bool gaps = c.height < 30;
        EXPECT_EQ(static_cast<bool>(ColourNear(PixelAt(319, 239), 0, 90, 0)), gaps) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Accelerated, DisplayOnX, testing::Values(0, 1));

} // namespace
} // namespace glimmet::test
