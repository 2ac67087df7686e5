/*
 * Wraps the platform drawing calls for the display code. Colours and alpha are clamped, a sentinel
 * can stand in for the second scale factor, and text is aligned. Images are placed by their
 * top-left corner, and the centre the platform needs is worked out from the current scale. Each
 * image draw takes one unit from a numbered budget: BeginFrame refills slots 1 to 10, and image
 * drawing is skipped altogether on frames that frameskip will not present. DrawBackdrop eases a
 * shared tint toward its target once per call and sends its stripes as one batch. MouseOver tests
 * the cursor position that MouseXPos and MouseYPos hold.
 */
#include "display/toolkit.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"

namespace glimmet {

std::array<int, 20> DrawCount;
// Twenty budget slots. InitializeToolkit gives only slots 1 and 2 a limit of 50000; every other
// slot has a limit of 0, so TakeBudget refuses it until a limit is set.
std::array<int, 20> DrawLimit;
int SkipDraw;
std::array<float, 3> BackTint;
std::array<float, 3> BackTintTarget;
int MouseXPos, MouseYPos;

void InitializeToolkit() {
    DrawLimit.fill(0);
    DrawLimit[1] = 50000;
    DrawLimit[2] = 50000;
    DrawCount.fill(0);
    SkipDraw = 0;
    // The tint starts equal to its target, so the backdrop does not fade in at start.
    BackTint = BackTintTarget = {0.2f, 0.0f, 1.0f};
    MouseXPos = MouseYPos = 0;
}

bool FramePresented() {
    // Every frame is presented with frameskip off. With frameskip on, a frame is presented only
    // while SkipDraw is 0.
    return Setting[SettingFrameskip] == 0 || SkipDraw == 0;
}

namespace {

// Frameskip suppresses image drawing on the frames it will not present.
bool ImageDrawingAllowed() {
    return FramePresented();
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < static_cast<int>(DrawCount.size());
}

// Takes one draw from the slot's budget; false when the budget is spent.
bool TakeBudget(int slot) {
    // A slot outside 0 to 19 and a spent budget both return false, and no count is taken in either
    // case.
    if (!ValidSlot(slot) || DrawCount[static_cast<size_t>(slot)] >= DrawLimit[static_cast<size_t>(slot)])
        return false;
    DrawCount[static_cast<size_t>(slot)]++;
    return true;
}

float Clamp(float v, float low, float high) {
    return std::max(std::min(v, high), low);
}

} // namespace

void BeginFrame(int clear) {
    // A frame that frameskip will not present is drawn aside, so that the frame keeps the picture last
    // shown: the game's end picture goes over it.
    DrawOffScreen(!ImageDrawingAllowed());
    if (clear == 1) ClearScreen();
    // Only slots 1 to 10 are cleared, so slot 0 and slots 11 to 19 keep counting across frames.
    for (int slot = 1; slot <= 10; slot++) DrawCount[static_cast<size_t>(slot)] = 0;
}

void ResetDraw() {
    SetRotation(0);
    SetScale(1, 1);
    SetColor(255, 255, 255);
    SetAlpha(1);
    SetBlend(BlendAlpha);
}

void SetBlendKind(int kind) {
    SetBlend(kind);
}

void SetCol(float r, float g, float b, float alpha) {
    SetColor(static_cast<int>(Clamp(r, 0, 255)), static_cast<int>(Clamp(g, 0, 255)),
             static_cast<int>(Clamp(b, 0, 255)));
    // NoAlpha leaves the current alpha untouched. For example, SetCol(300, -5, 80) sets the colour
    // 255, 0, 80.
    if (alpha != NoAlpha) SetAlpha(Clamp(alpha, 0, 1));
}

void SetScl(float sx, float sy) {
    SetScale(sx, sy == SameScale ? sx : sy);
}

void SetRot(float angle) {
    SetRotation(angle);
}

void UseFont(int style, int size) {
    // Out-of-range values fall back to style 1 and size 0. Style 2 size 3 picks FontSlot[13].
    if (style < 1 || style > 3) style = 1;
    if (size < 0 || size > 8) size = 0;
    SetFont(FontSlot[static_cast<size_t>((style - 1) * 10 + size)]);
}

void DrawTxt(int x, int y, const std::string& text, int alignX, int alignY) {
    // Align 0 keeps x or y as given, 1 centres, and 2 aligns to the right or bottom edge. For a
    // text 101 wide, centring subtracts 50 because of integer division.
    if (alignX == 1) x -= TextWidth(text) / 2;
    if (alignX == 2) x -= TextWidth(text);
    if (alignY == 1) y -= TextHeight(text) / 2;
    if (alignY == 2) y -= TextHeight(text);
    DrawText(text, static_cast<float>(x), static_cast<float>(y));
}

void DrawImg(int image, int x, int y, int frame, int slot) {
    if (!ImageDrawingAllowed()) return;
    if (!TakeBudget(slot)) return;
    // The platform draws by centre, so a 64-wide image at scale 2 with x = 10 is centred at 74.
    float cx = static_cast<float>(x) + static_cast<float>(ImageWidth(image)) * Pen.scaleX / 2;
    float cy = static_cast<float>(y) + static_cast<float>(ImageHeight(image)) * Pen.scaleY / 2;
    DrawImage(image, cx, cy, frame);
}

void DrawImgPair(int under, int over, int x, int y, int frame, int slot, float overAlpha) {
    if (!ImageDrawingAllowed()) return;
    auto centreX = [x](int image) {
        return static_cast<float>(x) + static_cast<float>(ImageWidth(image)) * Pen.scaleX / 2;
    };
    auto centreY = [y](int image) {
        return static_cast<float>(y) + static_cast<float>(ImageHeight(image)) * Pen.scaleY / 2;
    };
    bool first = TakeBudget(slot);
    // The top image draws only if the bottom one did. With one unit left in the budget, only the
    // bottom image is drawn.
    bool second = first && TakeBudget(slot);
    overAlpha = Clamp(overAlpha, 0, 1);
    // When the two centres match, one combined platform call draws both. Otherwise the top image
    // is drawn separately, and the alpha stays set to overAlpha after return.
    if (second && centreX(under) == centreX(over) && centreY(under) == centreY(over)) {
        DrawImagePair(under, over, centreX(under), centreY(under), frame, overAlpha);
        return;
    }
    if (first) DrawImage(under, centreX(under), centreY(under), frame);
    SetAlpha(overAlpha);
    if (second) DrawImage(over, centreX(over), centreY(over), frame);
}

void DrawGlowImg(int image, int x, int y, int frame, int glowImage, float glowScale, float glowAlpha) {
    if (!ImageDrawingAllowed()) return;
    // Scale, alpha and blend are restored from this copy at the end, so the glow's settings do not
    // carry over to later draws.
    const DrawState saved = Pen;
    float cx = static_cast<float>(x) + static_cast<float>(ImageWidth(image)) * saved.scaleX / 2;
    float cy = static_cast<float>(y) + static_cast<float>(ImageHeight(image)) * saved.scaleY / 2;
    if (TakeBudget(1)) DrawImage(image, cx, cy, frame);
    SetScale(glowScale * saved.scaleX, glowScale * saved.scaleY);
    SetAlpha(saved.alpha * glowAlpha);
    SetBlend(BlendLight);
    // The image uses budget 1 and the glow uses budget 2, each checked on its own. A glowImage of
    // 0 glows with the image itself.
    if (TakeBudget(2)) DrawImage(glowImage != 0 ? glowImage : image, cx, cy, frame);
    SetScale(saved.scaleX, saved.scaleY);
    SetAlpha(saved.alpha);
    SetBlend(saved.blend);
}

void DrawBackdrop() {
    ResetDraw();
    for (size_t c = 0; c < 3; c++) {
        // Moves each channel 1/16 of the remaining gap per call and snaps it when within 0.005.
        // For example, 0.2 toward 1.0 becomes 0.25.
        BackTint[c] -= (BackTint[c] - BackTintTarget[c]) / 16;
        if (std::fabs(BackTint[c] - BackTintTarget[c]) < 0.005f) BackTint[c] = BackTintTarget[c];
    }
    // The first stripe gets brightness 26, and each later stripe one more. Stripes come every 10
    // rows of screen height but are placed at three times that step, on a -45 degree turn.
    float brightness = 25.0f;
    SetRot(-45);
    // The stripes go to the platform as one batch: 97 large turned rectangles drawn one by one cost
    // tens of milliseconds on the software renderer.
    std::vector<FilledRect> stripes;
    for (int i = 0; i <= ScreenH; i += 10) {
        brightness += 1.0f;
        SetCol(brightness * BackTint[0], brightness * BackTint[1], brightness * BackTint[2]);
        stripes.push_back(FilledRect{-100, static_cast<float>(3 * i), static_cast<float>(ScreenW + 1800), 30,
                                     Pen.r, Pen.g, Pen.b});
    }
    FillRects(stripes);
    ResetDraw();
}

bool MouseOver(int x, int y, int w, int h) {
    // The bounds are strict, so edge pixels do not count. With x = 20 and w = 200, only mouse x
    // values 21 to 219 are over the area.
    return MouseXPos > x && MouseYPos > y && MouseXPos < x + w && MouseYPos < y + h;
}

} // namespace glimmet
