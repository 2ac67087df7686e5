/*
 * Runs the pause menu as its own blocking frame loop until Continue or Quit is chosen. It waits
 * for Escape to be released, then copies the whole display into an image. Each frame draws that
 * image wobbling and turning, and draws a seeded shower of title copies in two parts: one under
 * the dark menu box and one over it. Up, down and choose are read from the keyboard and from
 * players 1 to 4, through a latch. On exit the random generator is reseeded from the clock, and
 * the function waits for Escape to be released again before returning.
 */
#include "display/pause_menu.h"

#include <cmath>

#include "base/random.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "input/controls.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/keys.h"

namespace glimmet {

namespace {

bool AnyPlayerHolds(int control) {
    for (int player = 1; player <= 4; player++)
        if (ControlDown(control, player)) return true;
    return false;
}

bool MenuUp() {
    return AnyPlayerHolds(PadUp) || KeyDown(KeyArrowUp);
}
bool MenuDown() {
    return AnyPlayerHolds(PadDown) || KeyDown(KeyArrowDown);
}
bool MenuChoose() {
    return AnyPlayerHolds(ButtonLower) || AnyPlayerHolds(ButtonRight) || KeyDown(KeySpace);
}

// Sleeps in 1 ms steps while Escape is held, so a single press is never read twice, either by the
// menu loop or by whatever runs after it.
void WaitForEscapeRelease() {
    while (KeyDown(KeyEscape)) SleepMs(1);
}

double SinDegrees(double degrees) {
    return std::sin(degrees * 3.14159265358979323846 / 180.0);
}

// Both scale factors move between 1 and 2, and the y wave runs 1.3 times faster, so the stretch
// keeps changing shape. For example, phase 90 gives an x scale of 0.5·sin 90° + 1.5 = 2.
void SetWobble(double phase) {
    SetScl(static_cast<float>(0.5 * SinDegrees(phase) + 1.5),
           static_cast<float>(0.5 * SinDegrees(1.3 * phase) + 1.5));
}

// Faint copies of the window title, each turned a little more than the last.
void DrawShower(int first, int last, double angle) {
    // Each copy turns 2 degrees further than the one before. Each colour channel is one of 50,
    // 100, …, 250 at alpha 0.4, and each copy lands somewhere random on the screen.
    for (int i = first; i <= last; i++) {
        SetRot(static_cast<float>(angle + 2 * i));
        int red = RandInt(1, 5);
        int green = RandInt(1, 5);
        int blue = RandInt(1, 5);
        SetCol(static_cast<float>(red * 50), static_cast<float>(green * 50), static_cast<float>(blue * 50),
               0.4f);
        int x = RandInt(0, ScreenW);
        int y = RandInt(0, ScreenH);
        DrawTxt(x, y, GameTitle, 1, 1);
    }
}

} // namespace

int PauseMenu() {
    WaitForEscapeRelease();
    int snapshot = ImageFromPixmap(GrabScreen(0, 0, DisplayW, DisplayH), 0);
    double angle = 0, phase = 0;
    // The latch starts at 1, so an input still held when the menu opens does nothing. Releasing
    // up, down and choose all together clears it, which allows exactly one move or choice per
    // press.
    int selected = 0, latch = 1, result = 0;
    while (result == 0) {
        BeginFrame(1);
        ResetDraw();
        SetBlendKind(BlendAlpha);
        phase += 0.4;
        SetWobble(phase);
        angle += 0.1;
        SetRot(static_cast<float>(angle));
        SetFont(NamedFont[FontTitle32]);
        DrawImage(snapshot, static_cast<float>(ScreenW / 2), static_cast<float>(ScreenH / 2), 0);
        SeedRandom(FixedSeed); // the same shower every frame
        DrawShower(1, 140, angle);
        SetRot(0);
        SetScl(1);
        SetCol(0, 0, 0, 0.5f);
        DrawRect(static_cast<float>(0.1 * ScreenW), static_cast<float>(0.375 * ScreenH),
                 static_cast<float>(ScreenW / 6), static_cast<float>(ScreenH / 4));
        bool up = MenuUp(), down = MenuDown(), choose = MenuChoose();
        if (up && latch == 0) selected -= 1, latch = 1;
        if (down && latch == 0) selected += 1, latch = 1;
        if (!up && !down && !choose) latch = 0;
        int y = static_cast<int>(0.375 * ScreenH);
        SetFont(NamedFont[FontTitle32]);
        if (selected < 0) selected = 1;
        const char* const items[2] = {"Continue", "Quit"};
        const int results[2] = {PauseContinue, PauseQuit};
        for (int item = 0; item < 2; item++) {
            y += 60;
            int indent = 0;
            SetCol(255, 255, 255, 1);
            if (selected == item) {
                SetCol(255, 255, 0, 1);
                indent = 20;
                // A choice counts only while the latch is clear. Setting the latch again means a
                // held button cannot pick a second item.
                if (choose && latch == 0) latch = 1, result = results[item];
            }
            DrawTxt(static_cast<int>(0.1 * ScreenW + indent + 10), y, items[item], 0, 0);
        }
        if (selected > 1) selected = 0;
        SetWobble(phase);
        DrawShower(141, 180, angle);
        ShowFrame(1);
        // Escape takes whichever item is highlighted. With Quit highlighted, Escape quits;
        // otherwise it continues.
        if (KeyDown(KeyEscape)) result = selected == 1 ? PauseQuit : PauseContinue;
    }
    // Quitting ends the game with its end picture drawn over the frame as it stands, so the frame is
    // given back the game as it was when the menu opened, still and unscaled, not the menu's picture.
    if (result == PauseQuit) {
        BeginFrame(1);
        ResetDraw();
        // The snapshot has display size, so it is scaled by screen over display size to fill the
        // screen exactly. For example, a 1920-wide display on a 1280-wide screen gives x scale
        // 0.667.
        SetScl(static_cast<float>(ScreenW) / static_cast<float>(DisplayW),
               static_cast<float>(ScreenH) / static_cast<float>(DisplayH));
        DrawImage(snapshot, static_cast<float>(ScreenW / 2), static_cast<float>(ScreenH / 2), 0);
        ResetDraw();
    }
    FreeImage(snapshot);
    // Reseeding from the clock ends the fixed-seed sequence, so later random numbers do not repeat
    // the shower's values.
    SeedRandom(Millis());
    WaitForEscapeRelease();
    return result;
}

} // namespace glimmet
