#pragma once
// What the frame benchmarks share: timing by the median of several runs, and a bare SDL window that
// draws into a target texture and presents it, as the display layer does, for the baseline figures.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/display.h"

namespace glimmet::bench {

inline double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Median over `runs` of the mean time of `frames` calls of frame(), after one warm-up call (textures
// made, caches filled).
template <typename Fn> double MedianFrameMs(int runs, int frames, Fn frame) {
    std::vector<double> times;
    frame();
    for (int run = 0; run < runs; run++) {
        double start = NowMs();
        for (int i = 0; i < frames; i++) frame();
        times.push_back((NowMs() - start) / frames);
    }
    return Median(times);
}

// Reads one pixel of the display layer's frame, so that the renderer's queued work is inside a time.
inline void WaitForRenderer() {
    GrabScreen(0, 0, 1, 1);
}

// A window of its own on a given SDL render driver, drawing into a target texture of the window's
// size. All members are null when something could not be made.
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
};

inline BareWindow OpenBareWindow(const char* driver, int width, int height) {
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

inline void CloseBareWindow(BareWindow& bare) {
    if (bare.frame != nullptr) SDL_DestroyTexture(bare.frame);
    if (bare.renderer != nullptr) SDL_DestroyRenderer(bare.renderer);
    if (bare.window != nullptr) SDL_DestroyWindow(bare.window);
    bare = BareWindow{};
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Reads one pixel of the target, so that the queued work is inside a time.
inline void BareReadBack(const BareWindow& bare) {
    Uint32 pixel;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(bare.renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

// The target copied to the window and presented; drawing then goes on into the target.
inline void BarePresent(const BareWindow& bare) {
    SDL_SetRenderTarget(bare.renderer, nullptr);
    SDL_RenderCopy(bare.renderer, bare.frame, nullptr, nullptr);
    SDL_RenderPresent(bare.renderer);
    SDL_SetRenderTarget(bare.renderer, bare.frame);
}

} // namespace glimmet::bench
