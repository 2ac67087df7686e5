// What the game costs on each back-end, beside a bare SDL loop drawing the same pictures in the same run:
//   - LoadLevel: the median of several loads of the real level picture (picture, passes, start);
//   - one game frame in the room of the designed start, the player standing: GameFrame (every step of the
//   frame's logic
//     and every draw submitted), then one pixel read back so that the renderer's queued work is inside
//     the time; pacing and present excluded. Second figure: the same with a plain present;
//   - the title screen: TitleScreen run for a number of frames (its slide-in and after) over a table
//     of 30 records, ShowFrame's pacing on the virtual clock so that it costs nothing, everything
//     else (the frame's drawing and its present) in real time; per frame;
//   - bare SDL: the image draws and rectangles that one game frame made (taken from its draw log),
//     replayed with SDL_RenderCopyExF / SDL_RenderFillRectF from textures made of the same pictures,
//     placed about their centres as the game's are, opaque ones unblended, into a target texture, one
//     pixel read back; second figure with the copy to the window and present.
// Each frame figure is the median over several runs of the mean of a run (the machine is shared).
//
// Run from build/run (the game data comes from Files/). Software runs in a window when DISPLAY is set,
// as the game does, else under the dummy video driver; opengl and opengles2 need DISPLAY.
// Usage: game_frame [software|opengl|opengles2]...   Prints one line "BENCH name value" per figure.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/title_screen.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "platform/area.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "platform/pixmap.h"

#include "support.h"

namespace {

using namespace glimmet;
using namespace glimmet::bench;

constexpr int Width = 800, Height = 600, Runs = 9, Frames = 40, Loads = 15;

double LoadLevelMs() {
    std::vector<double> times;
    for (int i = 0; i < Loads; i++) {
        double start = NowMs();
        LoadLevel();
        times.push_back(NowMs() - start);
    }
    return Median(times);
}

// Real milliseconds a title frame: TitleScreen left by Escape after TitleFrames frames, the median of
// Runs, on the virtual clock.
double TitleFrameMs() {
    constexpr int TitleFrames = 60;
    ScoreList.clear();
    for (int i = 1; i <= 30; i++) {
        Scores r;
        r.Score = 1000 * i;
        r.Timestamp = 1700000000 + i * 86400;
        r.Name = "Racer " + std::to_string(i);
        ScoreList.push_back(r);
    }
    SortScores();
    UseVirtualClock(true);
    std::vector<double> runs;
    for (int run = 0; run <= Runs; run++) { // the first run warms the caches and is not counted
        long first = PresentCount();
        PressKey(KeyEscape, AtFrame(first + TitleFrames));
        double start = NowMs();
        TitleScreen(PlayGame);
        WaitForRenderer();
        double ms = (NowMs() - start) / static_cast<double>(PresentCount() - first);
        ReleaseKey(KeyEscape, AtOnce());
        PollInput();
        if (run > 0) runs.push_back(ms);
    }
    UseVirtualClock(false);
    ScoreList.clear();
    return Median(runs);
}

// A game begun at the level's designed start (the same room in every run), its view slid to the room.
void BeginStandingGame() {
    BeginGame();
    BuildLevelFromPicture("lev.png");
    ClearStart();
    ResetGame();
    for (int i = 0; i < 40; i++) {
        GameFrame();
        PresentFrame(false);
    }
}

void OneGameFrame() {
    if (Clock < 100) Clock = GameFrames; // a long run never ends the game
    GameFrame();
}

// A picture of the game as a bare texture, with the image layer's masking and filtering.
struct BarePicture {
    SDL_Texture* texture = nullptr;
    int perRow = 0;      // frames of 32 x 32 in a row; 0: the whole picture is one frame
    bool opaque = false; // masking left every pixel covering
};

BarePicture LoadBarePicture(SDL_Renderer* renderer, const std::string& file, bool framed) {
    BarePicture picture;
    Pixmap p = LoadPixmap(file);
    if (PixmapEmpty(p)) return picture;
    picture.opaque = true;
    for (uint32_t& pixel : p.pixels) {
        if ((pixel & 0xFFFFFF) == 0) pixel = 0;
        picture.opaque = picture.opaque && (pixel >> 24) == 255;
    }
    picture.perRow = framed ? p.width / 32 : 0;
    picture.texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, p.width, p.height);
    if (picture.texture == nullptr) return picture;
    SDL_UpdateTexture(picture.texture, nullptr, p.pixels.data(), p.width * 4);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

struct BareDraw {
    SDL_Texture* texture = nullptr; // null: a filled rectangle
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    Uint8 r = 255, g = 255, b = 255, a = 255;
};

// The logged image and rectangle draws of one frame, in window pixels. An opaque picture drawn at full
// alpha is copied unblended, as any careful SDL program would (and the image layer does).
std::vector<BareDraw> BareDraws(const std::vector<DrawRecord>& log,
                                const std::map<int, BarePicture>& pictures) {
    const float k = static_cast<float>(Width) / static_cast<float>(ScreenW);
    std::vector<BareDraw> draws;
    for (const DrawRecord& d : log) {
        BareDraw bare;
        bare.r = static_cast<Uint8>(d.r), bare.g = static_cast<Uint8>(d.g), bare.b = static_cast<Uint8>(d.b);
        bare.a = static_cast<Uint8>(d.alpha * 255);
        if (d.kind == DrawKind::Rect) {
            bare.dest = {d.x * k, d.y * k, d.w * k, d.h * k};
        } else if (d.kind == DrawKind::Image && pictures.count(d.image) != 0) {
            const BarePicture& picture = pictures.at(d.image);
            bare.texture = picture.texture;
            bare.blend = picture.opaque && bare.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
            int w = 0, h = 0;
            SDL_QueryTexture(bare.texture, nullptr, nullptr, &w, &h);
            const int columns = picture.perRow;
            if (columns > 0) w = h = 32;
            bare.source = {columns > 0 ? d.frame % columns * 32 : 0, columns > 0 ? d.frame / columns * 32 : 0,
                           w, h};
            // The game loads every picture with its handle at its centre: the logged position is the
            // centre of the drawn picture, mirrored or not.
            float dw = static_cast<float>(w) * std::abs(d.scaleX) * k;
            float dh = static_cast<float>(h) * std::abs(d.scaleY) * k;
            bare.dest = {d.x * k - dw / 2, d.y * k - dh / 2, dw, dh};
            bare.flip = static_cast<SDL_RendererFlip>((d.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                      (d.scaleY < 0 ? SDL_FLIP_VERTICAL : 0));
        } else {
            continue; // texts: the two of the top line, not replayed
        }
        draws.push_back(bare);
    }
    return draws;
}

void ReplayBare(SDL_Renderer* renderer, const std::vector<BareDraw>& draws) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const BareDraw& d : draws) {
        if (d.texture == nullptr) {
            SDL_SetRenderDrawColor(renderer, d.r, d.g, d.b, d.a);
            SDL_RenderFillRectF(renderer, &d.dest);
            continue;
        }
        SDL_SetTextureBlendMode(d.texture, d.blend);
        SDL_SetTextureColorMod(d.texture, d.r, d.g, d.b);
        SDL_SetTextureAlphaMod(d.texture, d.a);
        SDL_RenderCopyExF(renderer, d.texture, &d.source, &d.dest, 0, nullptr, d.flip);
    }
}

// The same frame's pictures drawn with bare SDL on the same driver.
void BareFigures(const char* driver, const std::vector<DrawRecord>& log) {
    BareWindow bare = OpenBareWindow(driver, Width, Height);
    SDL_Renderer* renderer = bare.renderer;
    BarePicture tiles, wall;
    if (bare.frame != nullptr) {
        tiles = LoadBarePicture(renderer, "gfx.png", true);
        wall = LoadBarePicture(renderer, "wall.png", false);
    }
    if (tiles.texture != nullptr && wall.texture != nullptr) {
        std::vector<BareDraw> draws = BareDraws(log, {{TileSheet, tiles}, {WallImage, wall}});
        double drawn = MedianFrameMs(Runs, Frames, [&] {
            ReplayBare(renderer, draws);
            WaitForBareRenderer(renderer);
        });
        double presented = MedianFrameMs(Runs, Frames, [&] {
            ReplayBare(renderer, draws);
            PresentBare(bare);
            WaitForBareRenderer(renderer);
        });
        std::printf("  bare SDL, the same %zu pictures and rectangles: %.2f ms drawn, %.2f ms with present\n",
                    draws.size(), drawn, presented);
        std::printf("BENCH %s.bare_game_frame_ms %.3f\n", driver, presented);
    }
    for (SDL_Texture* t : {tiles.texture, wall.texture})
        if (t != nullptr) SDL_DestroyTexture(t);
    CloseBareWindow(bare);
}

void RunOn(const std::string& driver) {
    int backend = BackendOf(driver);
    if (backend == 2 && getenv("DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    else
        unsetenv("SDL_VIDEODRIVER"); // the window system of DISPLAY, also after a software run
    std::string start = CurrentDir();
    std::printf("%s at %d x %d:\n", driver.c_str(), Width, Height);
    OpenGameDisplay(backend);
    if (DisplayBackend() != backend || TileSheet == 0) {
        std::printf("  not available here\n");
        CloseDisplay();
        ChangeDir(start);
        return;
    }
    double load = LoadLevelMs();
    std::printf("  LoadLevel: %.2f ms\n", load);
    std::printf("BENCH %s.loadlevel_ms %.3f\n", driver.c_str(), load);
    double title = TitleFrameMs();
    std::printf("  title frame (the title screen, pacing excluded): %.2f ms\n", title);
    std::printf("BENCH %s.title_frame_ms %.3f\n", driver.c_str(), title);
    BeginStandingGame();
    RecordDraws(true);
    OneGameFrame();
    std::vector<DrawRecord> log = DrawLog;
    RecordDraws(false);
    double drawn = MedianFrameMs(Runs, Frames, [] {
        OneGameFrame();
        WaitForRenderer();
    });
    double presented = MedianFrameMs(Runs, Frames, [] {
        OneGameFrame();
        PresentFrame(false);
        WaitForRenderer();
    });
    auto count = [&log](DrawKind kind) {
        return std::count_if(log.begin(), log.end(), [kind](const DrawRecord& d) { return d.kind == kind; });
    };
    std::printf("  game frame (%ld images, %ld texts, %ld rectangles): %.2f ms drawn, %.2f ms with present\n",
                static_cast<long>(count(DrawKind::Image)), static_cast<long>(count(DrawKind::Text)),
                static_cast<long>(count(DrawKind::Rect)), drawn, presented);
    std::printf("BENCH %s.game_frame_ms %.3f\n", driver.c_str(), presented);
    CloseDisplay();
    BareFigures(driver.c_str(), log);
    ChangeDir(start);
}

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<std::string> drivers(argv + 1, argv + argc);
    if (drivers.empty()) drivers = {"software"};
    for (const std::string& driver : drivers) RunOn(driver);
    return 0;
}
