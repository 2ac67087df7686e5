#pragma once
// What the benchmarks share: a real clock, the median of several runs, and the display opened as the
// game opens it.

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

// From the run folder: the game folder current, the display opened on the back-end (0 opengl,
// 1 opengles2, 2 software) with every asset loaded. The engine test runs on the virtual clock with
// drawing made expensive, so it ends at once; frameskip is then off and the draw budgets wide open,
// so that every picture of a frame is drawn.
void OpenGameDisplay(int backend);

} // namespace glimmet::bench
