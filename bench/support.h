#pragma once
// What the benchmarks share: a real clock, the median of several runs, and the display opened as the
// game opens it.

#include <SDL.h>

#include <string>
#include <vector>

namespace glimmet::bench {

double NowMs();                       // real milliseconds from a steady clock
double Median(std::vector<double> v); // the middle value (the upper one of an even count), 0 for none

// Median over `runs` runs of the mean real time of `frames` calls of frame(), after one call that
// warms up (textures made, caches filled).
template <typename Fn> double MedianFrameMs(int runs, int frames, Fn frame) {
    std::vector<double> means;
    frame();
    for (int run = 0; run < runs; run++) {
        double start = NowMs();
        for (int i = 0; i < frames; i++) frame();
        means.push_back((NowMs() - start) / frames);
    }
    return Median(means);
}

// The game's back-end number of an SDL render driver: opengl 0, opengles2 1, any other (software) 2.
int BackendOf(const std::string& driver);

// From the run folder: the game folder current, the display opened on the back-end (0 opengl,
// 1 opengles2, 2 software) with every asset loaded. The engine test runs on the virtual clock with
// drawing made expensive, so it ends at once; frameskip is then off and the draw budgets wide open,
// so that every picture of a frame is drawn.
void OpenGameDisplay(int backend);
// One pixel of the game display read back, so that the renderer's queued work is done and inside the
// time taken.
void WaitForRenderer();

// The bare SDL baseline: a window of its own on one SDL render driver ("software", "opengl",
// "opengles2"), drawing into a target texture of the window's size that a present copies to the
// window, as the display layer does. Members are null when something could not be made.
struct BareWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr; // the render target, current after opening
};
BareWindow OpenBareWindow(const char* driver, int width, int height);
void CloseBareWindow(BareWindow& bare);           // and the video system opened for it
void PresentBare(const BareWindow& bare);         // copy to the window, present, back to the target
void WaitForBareRenderer(SDL_Renderer* renderer); // one pixel read back: queued work is done

} // namespace glimmet::bench
