/*
 * Holds the one shared drawing area and maps positions between window and area through its view.
 * It also fits a frame between bars, works out the pixel density and counts presents.
 * SetDrawingArea resets the view, which SetFrameView then narrows.
 */
#include "platform/area.h"

#include <algorithm>

namespace glimmet {

DrawingArea Area;

namespace {
long Presents = 0;

} // namespace

// The view starts as the whole window; a later SetFrameView narrows it.
void SetDrawingArea(int areaW, int areaH, int windowW, int windowH) {
    Area = DrawingArea{
        areaW, areaH, windowW, windowH, 0, 0, static_cast<float>(windowW), static_cast<float>(windowH)};
}

void SetFrameView(float viewX, float viewY, float viewW, float viewH) {
    // The negated tests also turn away NaN sizes, keeping the previous view.
    if (!(viewW > 0) || !(viewH > 0)) return;
    Area.viewX = viewX;
    Area.viewY = viewY;
    Area.viewW = viewW;
    Area.viewH = viewH;
}

FrameRect FitFrame(int frameW, int frameH, int outputW, int outputH) {
    if (frameW <= 0 || frameH <= 0 || outputW <= 0 || outputH <= 0) return FrameRect{0, 0, outputW, outputH};
    // Compared in 64 bits: which side fills the output, without rounding.
    FrameRect fit;
    // A 1280x960 frame on a 1920x1080 output gives 1843200 > 1382400, so the height fills: h=1080,
    // w=1440, x=240.
    if (static_cast<long long>(outputW) * frameH <= static_cast<long long>(outputH) * frameW) {
        fit.w = outputW;
        fit.h = static_cast<int>(static_cast<long long>(outputW) * frameH / frameW);
    } else {
        fit.h = outputH;
        fit.w = static_cast<int>(static_cast<long long>(outputH) * frameW / frameH);
    }
    fit.x = (outputW - fit.w) / 2;
    fit.y = (outputH - fit.h) / 2;
    return fit;
}

int PixelDensity(int outputW, int outputH, int windowW, int windowH) {
    if (outputW <= 0 || outputH <= 0 || windowW <= 0 || windowH <= 0) return 1;
    // A 2560x1600 output over a 1280x800 window gives 2.
    return std::clamp(std::min(outputW / windowW, outputH / windowH), 1, MaxPixelDensity);
}

void WindowToArea(float wx, float wy, float& ax, float& ay) {
    // A zero view width or height is treated as 1, which avoids dividing by zero.
    ax = (wx - Area.viewX) * static_cast<float>(Area.areaW) / std::max(Area.viewW, 1.0f);
    ay = (wy - Area.viewY) * static_cast<float>(Area.areaH) / std::max(Area.viewH, 1.0f);
}

void AreaToWindow(float ax, float ay, float& wx, float& wy) {
    wx = Area.viewX + ax * Area.viewW / static_cast<float>(Area.areaW > 0 ? Area.areaW : 1);
    wy = Area.viewY + ay * Area.viewH / static_cast<float>(Area.areaH > 0 ? Area.areaH : 1);
}

long PresentCount() {
    return Presents;
}
void CountPresent() {
    Presents++;
}

} // namespace glimmet
