// What a frame costs on each back-end, beside a bare SDL loop doing the same in the same run:
//   - ShowFrame alone: median and 99th percentile FrameTime, and the Fps it settles at (pacing in);
//     then its cost with the pacing excluded: the pacing's sleeps on the virtual clock cost nothing,
//     the rest (overlay off, messages, the present) real time; the bare loop is clear, copy of the
//     frame target to the window and present; and the least a screen covered by pictures costs in bare
//     SDL: one opaque frame-sized picture copied onto the cleared target, then the same;
//   - BeginFrame(1) + DrawBackdrop, steady (same tint) and fading (new tint every frame); the bare loop
//     is the 97 stripes as one SDL_RenderGeometry batch;
//   - a title-like frame (backdrop, 100 text lines, 300 sprites) and a game-like frame (the game's wall
//     backdrop of 12 pictures of 512 x 512 covering the whole area, 900 cells at scale 2, 250 shadows):
//     drawing submitted and presented, no pacing.
// Each figure is the median of several runs (the machine is shared); every frame ends by reading one
// pixel back, so the renderer's queued work is inside the time.
//
// Run from build/run (the fonts come from Files/Common). Software runs in a window when DISPLAY is set,
// as the game does (its present then copies the frame to X), else under the dummy video driver;
// opengl and opengles2 need DISPLAY. Usage: display_frame [software|opengl|opengles2]...
// One line "BENCH name value" per figure of the table that bench/run_all prints.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/program.h"
#include "base/state.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"

#include "support.h"

namespace {

using namespace glimmet;
using namespace glimmet::bench;

constexpr int Width = 800, Height = 600, Runs = 5, Frames = 40;

double Percentile99(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, static_cast<size_t>(std::ceil(0.99 * v.size())) - 1)];
}

// A picture with no black pixel, so the mask leaves it opaque, as the backdrop pictures are. A sprite
// has a masked border of 4 pixels, as the tiles have transparent space around their shapes.
Pixmap Picture(int w, int h, int seed, bool sprite) {
    Pixmap p = CreatePixmap(w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool border = sprite && (x < 4 || y < 4 || x >= w - 4 || y >= h - 4);
            WritePixel(
                p, x, y,
                border ? Argb(255, 0, 0, 0)
                       : Argb(255, (x * 3 + seed) & 255, (y * 5 + seed) & 255, (((x ^ y) + seed) & 255) | 1));
        }
    return p;
}

void ShowFrameAlone(const char* driver) {
    OverlayOn = 0;
    for (int i = 0; i < 30; i++) ShowFrame(0);
    for (int run = 0; run < Runs; run++) {
        std::vector<double> times;
        for (int i = 0; i < 120; i++) {
            ShowFrame(0);
            times.push_back(FrameTime);
        }
        std::printf(
            "  ShowFrame alone, run %d: FrameTime median %.0f ms, 99th %.0f ms, Fps %d, margin %.1f ms\n",
            run + 1, Median(times), Percentile99(times), Fps, PacingMargin(true));
    }
    UseVirtualClock(true);
    double alone = MedianFrameMs(Runs, Frames, [] {
        ShowFrame(0);
        WaitForRenderer();
    });
    UseVirtualClock(false);
    std::printf("  ShowFrame alone, pacing excluded: %.2f ms\n", alone);
    std::printf("BENCH %s.showframe_ms %.3f\n", driver, alone);
}

void LayerFigures(const char* driver) {
    ShowFrameAlone(driver);
    double steady = MedianFrameMs(Runs, Frames, [] {
        BeginFrame(1);
        DrawBackdrop();
        WaitForRenderer();
    });
    int step = 0;
    double fading = MedianFrameMs(Runs, Frames, [&step] {
        BackTint = BackTintTarget = {0.2f + 0.001f * static_cast<float>(step++ % 500), 0.3f, 1.0f};
        BeginFrame(1);
        DrawBackdrop();
        WaitForRenderer();
    });
    std::printf("  BeginFrame(1) + DrawBackdrop: %.2f ms steady, %.2f ms fading\n", steady, fading);

    int font = LoadFont("Files/Common/SVBasicManual.ttf", 18, true);
    int sprite = ImageFromPixmap(Picture(32, 32, 7, true), ImageMasked | ImageFiltered);
    double title = MedianFrameMs(Runs, Frames, [font, sprite] {
        BeginFrame(1);
        DrawBackdrop();
        SetFont(font);
        for (int i = 0; i < 100; i++) DrawTxt(40 + (i % 4) * 300, (i / 4) * 36, "Line of the table", 0, 0);
        for (int i = 0; i < 300; i++) {
            SetRot(static_cast<float>(i * 7 % 360));
            DrawImg(sprite, (i * 37) % ScreenW, (i * 53) % ScreenH, 0, 1);
        }
        ResetDraw();
        PresentFrame(false);
        WaitForRenderer();
    });
    std::vector<int> walls;
    for (int i = 0; i < 12; i++)
        walls.push_back(ImageFromPixmap(Picture(512, 512, i * 20, false), ImageMasked));
    int shadow = ImageFromPixmap(Picture(32, 32, 99, true), ImageMasked);
    double game = MedianFrameMs(Runs, Frames, [&walls, sprite, shadow] {
        BeginFrame(1);
        ResetDraw();
        for (int i = 0; i < 12; i++)
            DrawImg(walls[static_cast<size_t>(i)], (i % 4) * 512, (i / 4) * 512, 0, 1);
        SetScl(2);
        for (int i = 0; i < 900; i++) DrawImg(sprite, (i % 30) * 42, (i / 30) * 32, 0, 1);
        SetBlendKind(BlendShade);
        SetScl(1);
        for (int i = 0; i < 250; i++) DrawImg(shadow, (i * 41) % ScreenW, (i * 29) % ScreenH, 0, 1);
        ResetDraw();
        PresentFrame(false);
        WaitForRenderer();
    });
    std::printf("  title-like frame: %.2f ms   game-like frame: %.2f ms\n", title, game);
}

// The bare SDL loops: a target texture copied to the window on present, as the layer does.
void BareFigures(const char* driver) {
    BareWindow bare = OpenBareWindow(driver, Width, Height);
    SDL_Renderer* renderer = bare.renderer;
    if (bare.frame != nullptr) {
        auto readBack = [renderer] { WaitForBareRenderer(renderer); };
        double present = MedianFrameMs(Runs, Frames, [&] {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            PresentBare(bare);
            readBack();
        });
        // The 97 stripes of the backdrop, as one batch of triangles.
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        const float c = std::cos(-45 * 3.14159265f / 180), s = std::sin(-45 * 3.14159265f / 180);
        const float toWindow = static_cast<float>(Width) / 1280.0f;
        for (int i = 0, n = 0; i <= 960; i += 10, n++) {
            Uint8 b = static_cast<Uint8>(26 + n);
            const float corners[4][2] = {{0, 0}, {3080, 0}, {3080, 30}, {0, 30}};
            int base = static_cast<int>(vertices.size());
            for (const auto& corner : corners) {
                float x = -100 + corner[0] * c - corner[1] * s, y = 3.0f * i + corner[0] * s + corner[1] * c;
                vertices.push_back(SDL_Vertex{{x * toWindow, y * toWindow}, {0, 0, b, 255}, {0, 0}});
            }
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
        double backdrop = MedianFrameMs(Runs, Frames, [&] {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                               indices.data(), static_cast<int>(indices.size()));
            readBack();
        });
        // The least a screen that covers the frame with pictures costs: one opaque frame-sized picture
        // copied onto the cleared target, then the copy to the window and the present.
        const Pixmap opaque = Picture(Width, Height, 0, false);
        SDL_Texture* picture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, Width, Height);
        double pictured = -1;
        if (picture != nullptr) {
            SDL_UpdateTexture(picture, nullptr, opaque.pixels.data(), Width * 4);
            SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_NONE);
            pictured = MedianFrameMs(Runs, Frames, [&] {
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                SDL_RenderCopy(renderer, picture, nullptr, nullptr);
                PresentBare(bare);
                readBack();
            });
            SDL_DestroyTexture(picture);
        }
        // What the copy of the frame target costs: the same clear and present straight into the window.
        SDL_SetRenderTarget(renderer, nullptr);
        double direct = MedianFrameMs(Runs, Frames, [&] {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            SDL_RenderPresent(renderer);
            readBack();
        });
        SDL_SetRenderTarget(renderer, bare.frame);
        std::printf(
            "  bare SDL: clear + present %.2f ms (without the frame target: %.2f ms); 97 stripes as one "
            "geometry batch %.2f ms\n",
            present, direct, backdrop);
        std::printf("BENCH %s.bare_present_ms %.3f\n", driver, present);
        if (pictured >= 0) {
            std::printf("  bare SDL: one frame-sized picture + present %.2f ms\n", pictured);
            std::printf("BENCH %s.bare_picture_frame_ms %.3f\n", driver, pictured);
        }
    }
    CloseBareWindow(bare);
}

void RunOn(const std::string& driver) {
    int backend = BackendOf(driver);
    bool windowless = backend == 2 && getenv("DISPLAY") == nullptr;
    if (windowless) setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::printf("%s%s at %d x %d:\n", driver.c_str(), windowless ? " (no window)" : "", Width, Height);
    CreateTables();
    SelectBackend(backend);
    if (!OpenDisplay(Width, Height, 0, 60, "bench") || DisplayBackend() != backend) {
        std::printf("  not available here\n");
        CloseDisplay();
        return;
    }
    ScreenW = 1280;
    ScreenH = 960;
    SetVirtualResolution(ScreenW, ScreenH);
    SetCentreHandles(true);
    LayerFigures(driver.c_str());
    CloseDisplay();
    BareFigures(driver.c_str());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> drivers(argv + 1, argv + argc);
    if (drivers.empty()) drivers = {"software"};
    for (const std::string& driver : drivers) RunOn(driver);
    return 0;
}
