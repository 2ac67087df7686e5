#pragma once
// The drawing area: callers draw and read the mouse in a fixed virtual area (ScreenW x ScreenH) that
// the display layer scales to the window. Shared by the display code (which sets it when the display
// opens) and the input code (which maps mouse positions through it).

namespace glimmet {

struct DrawingArea {
    int areaW = 1280, areaH = 960;     // the virtual drawing area
    int windowW = 1280, windowH = 960; // the frame's pixels
    // Where the frame is shown, in the window's coordinates (those of mouse events): the whole window
    // until the window is resized or made fullscreen, then the largest rectangle of the frame's shape
    // centred between bars.
    float viewX = 0, viewY = 0, viewW = 1280, viewH = 960;
};

extern DrawingArea Area;

// The frame shown at (viewX, viewY) in viewW x viewH of the window.
void SetDrawingArea(int areaW, int areaH, int windowW, int windowH);
void SetFrameView(float viewX, float viewY, float viewW, float viewH);

// The largest rectangle of the frame's shape that fits the output, centred: what a present fills, the
// rest being bars. Whole pixels.
struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};
FrameRect FitFrame(int frameW, int frameH, int outputW, int outputH);

// How many of the display's own pixels one window point spans across and down (the renderer's output
// size over the window's size, the smaller way): 2 on a common high-density display. Whole pixels only,
// a fraction being left to the present's scaling as on any display; 1 when either size is unknown or
// the output is not larger; at most MaxPixelDensity, which bounds the frame's memory.
constexpr int MaxPixelDensity = 4;
int PixelDensity(int outputW, int outputH, int windowW, int windowH);
void WindowToArea(float wx, float wy, float& ax, float& ay);
void AreaToWindow(float ax, float ay, float& wx, float& wy);

// Frames presented since start: the display layer counts each present; scripted test input is due
// at frame numbers.
long PresentCount();
void CountPresent();

} // namespace glimmet
