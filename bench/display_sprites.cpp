// How many rotated, alpha-blended 32 x 32 sprites the display layer draws in a frame at 60 frames per
// second, beside a bare SDL_RenderCopyEx loop drawing the same sprites in the same run. Measured with
// opengl on the X display when DISPLAY is set, and on the software renderer: in a window on that
// display, as the game runs it, or under SDL's dummy video driver when there is none.
//
// Both loops draw into an off-screen target and copy it to the window on present, as the layer does.
// A frame's cost is split into a fixed part (clear and present, measured with no sprites) and a part
// per sprite, each the best of three runs (the machine is shared); the figure printed is how many
// sprites fit into 16.7 ms after the fixed part. One line "BENCH name value" per figure follows.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/draw.h"
#include "platform/image.h"

#include "support.h"

namespace {

using glimmet::Argb;
using glimmet::bench::BareWindow;
using glimmet::bench::CloseBareWindow;
using glimmet::bench::NowMs;
using glimmet::bench::OpenBareWindow;
using glimmet::bench::PresentBare;
using glimmet::bench::WaitForBareRenderer;
using glimmet::bench::WaitForRenderer;

constexpr int Width = 800, Height = 600;
constexpr int Sprites = 2000, Frames = 12;
constexpr double FrameMs = 1000.0 / 60.0;

// A repeatable stream of positions and angles, the same for both loops.
struct Scatter {
    unsigned state = 12345;
    int Next(int range) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 8) % static_cast<unsigned>(range));
    }
};

glimmet::Pixmap SpritePicture() {
    glimmet::Pixmap p = glimmet::CreatePixmap(32, 32);
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            int dx = x - 16, dy = y - 16;
            bool inside = dx * dx + dy * dy < 256;
            glimmet::WritePixel(p, x, y,
                                inside ? Argb(255, 128 + x * 4, 64 + y * 6, 200) : Argb(255, 0, 0, 0));
        }
    return p;
}

struct Result {
    double fixedMs = 0, perSpriteUs = 0;
    bool ok = false;
};

// Milliseconds per frame drawing count sprites through the layer.
double LayerFrameMs(int image, int count) {
    Scatter scatter;
    double start = NowMs();
    for (int frame = 0; frame < Frames; frame++) {
        glimmet::ClearScreen();
        for (int i = 0; i < count; i++) {
            int x = scatter.Next(Width), y = scatter.Next(Height), angle = scatter.Next(360);
            glimmet::SetRotation(static_cast<float>(angle));
            glimmet::DrawImage(image, static_cast<float>(x), static_cast<float>(y), 0);
        }
        glimmet::PresentFrame(false);
    }
    WaitForRenderer();
    return (NowMs() - start) / Frames;
}

Result MeasureLayer(int backend) {
    Result result;
    glimmet::SelectBackend(backend);
    if (!glimmet::OpenDisplay(Width, Height, 0, 60, "bench")) return result;
    if (glimmet::DisplayBackend() != backend) {
        glimmet::CloseDisplay();
        return result;
    }
    glimmet::SetCentreHandles(true);
    int image = glimmet::ImageFromPixmap(SpritePicture(), glimmet::ImageMasked | glimmet::ImageFiltered);
    glimmet::ResetPen();
    glimmet::SetAlpha(0.5f);
    LayerFrameMs(image, 200); // warm-up: textures made, caches filled
    result.fixedMs = std::min({LayerFrameMs(image, 0), LayerFrameMs(image, 0), LayerFrameMs(image, 0)});
    double full =
        std::min({LayerFrameMs(image, Sprites), LayerFrameMs(image, Sprites), LayerFrameMs(image, Sprites)});
    result.perSpriteUs = (full - result.fixedMs) * 1000.0 / Sprites;
    result.ok = true;
    glimmet::CloseDisplay();
    return result;
}

double BareFrameMs(const BareWindow& bare, SDL_Texture* sprite, int count) {
    Scatter scatter;
    double start = NowMs();
    for (int f = 0; f < Frames; f++) {
        SDL_SetRenderDrawColor(bare.renderer, 0, 0, 0, 255);
        SDL_RenderClear(bare.renderer);
        for (int i = 0; i < count; i++) {
            int x = scatter.Next(Width), y = scatter.Next(Height), angle = scatter.Next(360);
            SDL_FRect dst{static_cast<float>(x) - 16, static_cast<float>(y) - 16, 32, 32};
            SDL_RenderCopyExF(bare.renderer, sprite, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
        }
        PresentBare(bare);
    }
    WaitForBareRenderer(bare.renderer);
    return (NowMs() - start) / Frames;
}

Result MeasureBare(const char* driver) {
    Result result;
    BareWindow bare = OpenBareWindow(driver, Width, Height);
    SDL_Texture* sprite = bare.frame ? SDL_CreateTexture(bare.renderer, SDL_PIXELFORMAT_ARGB8888,
                                                         SDL_TEXTUREACCESS_STATIC, 32, 32)
                                     : nullptr;
    if (sprite != nullptr) {
        glimmet::Pixmap picture = SpritePicture();
        for (uint32_t& p : picture.pixels)
            if ((p & 0xFFFFFF) == 0) p = 0;
        SDL_UpdateTexture(sprite, nullptr, picture.pixels.data(), 32 * 4);
        SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(sprite, 128);
        BareFrameMs(bare, sprite, 200);
        result.fixedMs = std::min(
            {BareFrameMs(bare, sprite, 0), BareFrameMs(bare, sprite, 0), BareFrameMs(bare, sprite, 0)});
        double full = std::min({BareFrameMs(bare, sprite, Sprites), BareFrameMs(bare, sprite, Sprites),
                                BareFrameMs(bare, sprite, Sprites)});
        result.perSpriteUs = (full - result.fixedMs) * 1000.0 / Sprites;
        result.ok = true;
    }
    if (sprite != nullptr) SDL_DestroyTexture(sprite);
    CloseBareWindow(bare);
    return result;
}

// Prints the figure, and returns it (-1 when the back-end is not available).
double Print(const char* what, const Result& r) {
    if (!r.ok) {
        std::printf("  %-24s not available here\n", what);
        return -1;
    }
    double perSprite = r.perSpriteUs > 0.001 ? r.perSpriteUs : 0.001;
    double fit = std::max(0.0, (FrameMs - r.fixedMs) * 1000.0 / perSprite);
    std::printf("  %-24s %7.0f sprites a frame  (%.2f us a sprite, %.2f ms a frame fixed)\n", what, fit,
                r.perSpriteUs, r.fixedMs);
    return fit;
}

void RunOn(const std::string& title, int backend, const char* driver) {
    std::printf("%s\n", title.c_str());
    double layer = Print("display layer", MeasureLayer(backend));
    double bare = Print("bare SDL_RenderCopyEx", MeasureBare(driver));
    if (layer >= 0) std::printf("BENCH %s.sprites_layer %.0f\n", driver, layer);
    if (bare >= 0) std::printf("BENCH %s.sprites_bare %.0f\n", driver, bare);
}

} // namespace

// Usage: display_sprites [opengl|software]...   Without arguments: opengl when DISPLAY is set, then
// software.
int main(int argc, char** argv) {
    std::printf("Rotated 32 x 32 sprites, alpha 0.5, into an %d x %d frame, at 60 frames per second:\n",
                Width, Height);
    const char* x = std::getenv("DISPLAY");
    const bool window = x != nullptr && *x != '\0';
    std::vector<std::string> drivers(argv + 1, argv + argc);
    if (drivers.empty())
        drivers =
            window ? std::vector<std::string>{"opengl", "software"} : std::vector<std::string>{"software"};
    for (const std::string& driver : drivers) {
        if (driver == "opengl" && window) {
            unsetenv("SDL_VIDEODRIVER");
            RunOn(std::string("opengl on X display ") + x, 0, "opengl");
        } else if (driver == "software" && window) {
            unsetenv("SDL_VIDEODRIVER");
            RunOn(std::string("software renderer on X display ") + x, 2, "software");
        } else if (driver == "software") {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            RunOn("software renderer (dummy video)", 2, "software");
        } else {
            std::printf("%s: not available here\n", driver.c_str());
        }
    }
    return 0;
}
