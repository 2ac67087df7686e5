/*
 * Helpers the benchmarks share: a millisecond timer and a median for repeated runs, a game display
 * opened as the program opens it, and a bare SDL window for measuring drawing without the game's
 * own layers. A bare window is used in order: OpenBareWindow, draw into its frame texture,
 * PresentBare each frame, then CloseBareWindow.
 */
#include "support.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "app/program.h"
#include "base/state.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/files.h"

namespace glimmet::bench {

double NowMs() {
    using namespace std::chrono;
    // Only the difference of two readings means anything; the steady clock's start is arbitrary,
    // but it never goes back.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    // The sorted copy gives the upper middle for an even count: {4,1,3,2} gives 3. An empty list
    // gives 0.
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int BackendOf(const std::string& driver) {
    return driver == "opengl" ? 0 : driver == "opengles2" ? 1 : 2;
}

void OpenGameDisplay(int backend) {
    CreateTables();
    ChangeDir("Files");
    FilesFolder = CurrentDir();
    EnterGameFolder();
    Setting[SettingBackend] = backend;
    // The graphics are opened on the virtual clock with an image cost of 0.05, then the caller's
    // clock setting comes back and the cost is reset to 0.
    const bool virtualClock = VirtualClockOn();
    UseVirtualClock(true);
    SkipRasterising(true);
    SetImageDrawCost(0.05);
    ApplyGraphics();
    SetImageDrawCost(0);
    SkipRasterising(false);
    UseVirtualClock(virtualClock);
    Setting[SettingFrameskip] = 0;
    SkipDraw = 0;
    DrawLimit[1] = DrawLimit[2] = 50000;
}

BareWindow OpenBareWindow(const char* driver, int width, int height) {
    BareWindow bare;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return bare;
    Uint32 flags = std::string(driver) == "software" ? 0 : SDL_WINDOW_OPENGL;
    bare.window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   flags | SDL_WINDOW_SHOWN);
    if (bare.window != nullptr)
        bare.renderer = SDL_CreateRenderer(bare.window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (bare.renderer != nullptr)
        bare.frame = SDL_CreateTexture(bare.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                       width, height);
    if (bare.frame != nullptr) SDL_SetRenderTarget(bare.renderer, bare.frame);
    return bare;
}

void CloseBareWindow(BareWindow& bare) {
    if (bare.frame != nullptr) SDL_DestroyTexture(bare.frame);
    if (bare.renderer != nullptr) SDL_DestroyRenderer(bare.renderer);
    if (bare.window != nullptr) SDL_DestroyWindow(bare.window);
    bare = BareWindow{};
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void PresentBare(const BareWindow& bare) {
    SDL_SetRenderTarget(bare.renderer, nullptr);
    SDL_RenderCopy(bare.renderer, bare.frame, nullptr, nullptr);
    SDL_RenderPresent(bare.renderer);
    SDL_SetRenderTarget(bare.renderer, bare.frame);
}

void WaitForBareRenderer(SDL_Renderer* renderer) {
    Uint32 pixel;
    SDL_Rect one{0, 0, 1, 1};
    // Reading a pixel back makes the renderer carry out the drawing it has queued, so a time taken
    // after this includes that drawing.
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

void WaitForRenderer() {
    GrabScreen(0, 0, 1, 1);
}

} // namespace glimmet::bench
