#include "platform/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/area.h"
#include "platform/draw_log.h"
#include "platform/input.h"
#include "platform/render_state.h"
#include "platform/sanitizer.h"

namespace glimmet {

RenderState Render;

namespace {
Pixmap WindowIcon;
}

const char* const BackendDrivers[3] = {"opengl", "opengles2", "software"};

namespace {

int WantedBackend = -1;
constexpr int MinWindowSide = 64; // a window resized smaller shows nothing useful

// Where the window was before it went fullscreen, to come back to.
struct WindowPlace {
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
};
WindowPlace Windowed;
int RefusedDensity = 0; // a density whose frame the renderer could not make, not asked for again

// Fullscreen on the desktop's mode is a request to the window manager; without one (a bare X server)
// nothing would change the window's size while SDL draws for the screen's. So the window is first
// made the screen's size and place itself, which a window manager then only confirms.
void CoverScreen(SDL_Window* window) {
    SDL_Rect bounds;
    int index = SDL_GetWindowDisplayIndex(window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) return;
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
}
bool VideoHeld = false; // this module holds a reference on SDL's video subsystem
// The list of modes keeps a reference of its own until the display closes: the display that opens
// next then finds the video system (the X server's client) already up instead of starting it again.
bool ModesHeld = false;

// Without a window system (DISPLAY unset, or pointing at no running server) SDL falls back to its
// offscreen driver, which "opens" windows that nobody sees. That driver and the dummy one are a
// display only when SDL_VIDEODRIVER asks for them, as the tests and benchmarks do.
bool WindowlessDriverUnasked() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (driver == nullptr || (asked != nullptr && *asked != '\0')) return false;
    return std::string(driver) == "offscreen" || std::string(driver) == "dummy";
}

bool StartVideo() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!WindowlessDriverUnasked()) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_SetError("no window system answers (DISPLAY or WAYLAND_DISPLAY is unset or points nowhere)");
    return false;
}

std::string Latin1ToUtf8(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int DriverIndex(const char* name) {
    int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return i;
    }
    return -1;
}

void DestroyDisplayObjects() {
    if (Render.fills != nullptr) SDL_DestroyTexture(Render.fills);
    if (Render.scratch != nullptr) SDL_DestroyTexture(Render.scratch);
    if (Render.frame != nullptr) SDL_DestroyTexture(Render.frame);
    if (Render.renderer != nullptr) SDL_DestroyRenderer(Render.renderer);
    if (Render.window != nullptr) SDL_DestroyWindow(Render.window);
    Render = RenderState{};
}

void SetIconOf(SDL_Window* window) {
    if (WindowIcon.width <= 0) return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(WindowIcon.pixels.data(), WindowIcon.width, WindowIcon.height, 32,
                                           WindowIcon.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The window's size in points and its renderer's output in display pixels; false when SDL cannot tell.
bool WindowSizes(int& outputW, int& outputH, int& windowW, int& windowH) {
    outputW = outputH = windowW = windowH = 0;
    if (SDL_GetRendererOutputSize(Render.renderer, &outputW, &outputH) != 0) return false;
    SDL_GetWindowSize(Render.window, &windowW, &windowH);
    return outputW > 0 && outputH > 0;
}

// A new frame target of the opened size at the density, made the render target, with the picture of the
// frame it replaces scaled onto it. The scratch target and the rectangles' picture had the old size: they
// are made again when next needed. False, with everything as it was, when the renderer refuses it.
bool ReplaceFrame(int density) {
    SDL_Renderer* renderer = Render.renderer;
    int width = Render.openW * density, height = Render.openH * density;
    SDL_Texture* frame =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (frame == nullptr || SDL_SetRenderTarget(renderer, frame) != 0) {
        if (frame != nullptr) SDL_DestroyTexture(frame);
        if (Render.frame != nullptr) SDL_SetRenderTarget(renderer, DrawingTarget());
        return false;
    }
    SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
    if (Render.frame != nullptr) {
        SDL_SetTextureScaleMode(Render.frame, SDL_ScaleModeLinear);
        SDL_RenderCopy(renderer, Render.frame, nullptr, nullptr);
        SDL_DestroyTexture(Render.frame);
    }
    Render.frame = frame;
    Render.frameW = width;
    Render.frameH = height;
    Render.density = density;
    bool offScreen = Render.offScreen;
    if (Render.scratch != nullptr) SDL_DestroyTexture(Render.scratch);
    if (Render.fills != nullptr) SDL_DestroyTexture(Render.fills);
    Render.scratch = Render.fills = nullptr;
    Render.fillsKey.clear();
    Render.offScreen = false;
    if (offScreen) DrawOffScreen(true);
    return true;
}

// The drawing area spread over the whole frame as it now is; where the frame shows in the window stays.
void SpreadArea(int areaW, int areaH) {
    DrawingArea shown = Area;
    SetDrawingArea(areaW, areaH, Render.frameW, Render.frameH);
    SetFrameView(shown.viewX, shown.viewY, shown.viewW, shown.viewH);
}

// One attempt: a fresh window, a renderer of the given driver index (-1 = SDL's choice) and the frame
// target. A failed attempt leaves nothing behind, so the next one starts clean.
bool TryOpen(int driverIndex, bool wantsGl, int width, int height, int depth, const std::string& title) {
    // The window can be resized, and fullscreen keeps the desktop's own mode, whatever its shape: the
    // present scales the frame to fit, between bars. On a high-density display the renderer draws in
    // the display's own pixels.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (wantsGl) flags |= SDL_WINDOW_OPENGL;
    Render.window = SDL_CreateWindow(Latin1ToUtf8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (Render.window == nullptr) return false;
    Windowed = WindowPlace{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    if (depth != 0) {
        CoverScreen(Render.window);
        SDL_SetWindowFullscreen(Render.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SetIconOf(Render.window);
    // The program may have hidden the pointer before the video system was up.
    SDL_ShowCursor(PointerShown() ? SDL_ENABLE : SDL_DISABLE);
    SDL_SetWindowMinimumSize(Render.window, MinWindowSide, MinWindowSide);
    // The software renderer draws into the window's own pixels, which X shows from shared memory.
    // Unless told otherwise SDL lays an OpenGL renderer under those pixels, which on a machine without
    // a graphics card costs the driver's threads a share of every present, and its start-up.
    if (!wantsGl) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Render.renderer = SDL_CreateRenderer(Render.window, driverIndex, SDL_RENDERER_TARGETTEXTURE);
    if (Render.renderer == nullptr) {
        DestroyDisplayObjects();
        return false;
    }
    // On a high-density display the frame has the display's own pixels; failing that, the opened size.
    Render.openW = width;
    Render.openH = height;
    RefusedDensity = 0;
    int outputW = 0, outputH = 0, windowW = 0, windowH = 0;
    WindowSizes(outputW, outputH, windowW, windowH);
    int density = PixelDensity(outputW, outputH, windowW, windowH);
    if (!ReplaceFrame(density) && (density == 1 || !ReplaceFrame(1))) {
        DestroyDisplayObjects();
        return false;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(Render.renderer, &info) == 0) Render.rendererName = info.name;
    SDL_SetRenderDrawColor(Render.renderer, 0, 0, 0, 255);
    SDL_RenderClear(Render.renderer);
    return true;
}

// The back-ends to try for a wanted kind: that one, then the others in order, wrapping around.
bool OpenWithFallback(int width, int height, int depth, const std::string& title) {
    int first = WantedBackend;
    if (first < 0 || first > 2) {
        if (TryOpen(-1, false, width, height, depth, title)) {
            for (int kind = 0; kind < 3; kind++)
                if (Render.rendererName == BackendDrivers[kind]) Render.backend = kind;
            return true;
        }
        first = 0;
    }
    for (int step = 0; step < 3; step++) {
        int kind = (first + step) % 3;
        int index = DriverIndex(BackendDrivers[kind]);
        if (index < 0) continue;
        if (TryOpen(index, kind != 2, width, height, depth, title)) {
            Render.backend = kind;
            return true;
        }
    }
    return false;
}

// Opens a display with none open.
bool OpenNewDisplay(int width, int height, int depth, const std::string& title) {
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "Cannot open a display of %d x %d pixels.\n", width, height);
        return false;
    }
    if (!StartVideo()) {
        std::fprintf(stderr, "No display available: %s\n", SDL_GetError());
        return false;
    }
    VideoHeld = true;
    // Asking for a particular render driver switches SDL's batching off unless this says otherwise.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (!OpenWithFallback(width, height, depth, title)) {
        std::fprintf(stderr, "No display available: no renderer could be created (%s)\n", SDL_GetError());
        CloseDisplay();
        return false;
    }
    KeepLoadedLibraries(); // the GL driver, for the leak check at exit
    SetDrawingArea(width, height, Render.frameW, Render.frameH);
    SetFrameView(0, 0, static_cast<float>(width), static_cast<float>(height));
    return true;
}

// The frame scaled to the window's output (the display's own pixels) keeping its shape, the rest black;
// the mouse is mapped through the same rectangle, in the window's coordinates. Returns the window's
// density as this present found it.
int ShowFrameBetweenBars(SDL_Renderer* renderer) {
    int outputW = 0, outputH = 0, windowW = 0, windowH = 0;
    if (!WindowSizes(outputW, outputH, windowW, windowH)) {
        SDL_RenderCopy(renderer, Render.frame, nullptr, nullptr);
        return Render.density;
    }
    FrameRect fit = FitFrame(Render.frameW, Render.frameH, outputW, outputH);
    // The bars are cleared only when there are bars: a window of the frame's shape costs what it did.
    if (fit.w != outputW || fit.h != outputH) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, r, g, b, a);
    }
    SDL_Rect place{fit.x, fit.y, fit.w, fit.h};
    SDL_RenderCopy(renderer, Render.frame, nullptr, &place);
    float toWindowX = static_cast<float>(windowW) / static_cast<float>(outputW);
    float toWindowY = static_cast<float>(windowH) / static_cast<float>(outputH);
    SetFrameView(static_cast<float>(fit.x) * toWindowX, static_cast<float>(fit.y) * toWindowY,
                 static_cast<float>(fit.w) * toWindowX, static_cast<float>(fit.h) * toWindowY);
    return PixelDensity(outputW, outputH, windowW, windowH);
}

// The region of the frame in its own pixels, as ARGB; what lies outside the frame reads as 0.
Pixmap GrabFramePixels(int x, int y, int width, int height) {
    Pixmap grab = CreatePixmap(width, height);
    if (Render.renderer == nullptr || PixmapEmpty(grab)) return grab;
    SDL_Rect wanted{x, y, width, height};
    SDL_Rect whole{0, 0, Render.frameW, Render.frameH};
    SDL_Rect part;
    if (!SDL_IntersectRect(&wanted, &whole, &part)) return grab;
    std::vector<uint32_t> rows(static_cast<size_t>(part.w) * static_cast<size_t>(part.h));
    if (SDL_RenderReadPixels(Render.renderer, &part, SDL_PIXELFORMAT_ARGB8888, rows.data(), part.w * 4) != 0)
        return grab;
    for (int row = 0; row < part.h; row++)
        for (int col = 0; col < part.w; col++)
            WritePixel(
                grab, part.x - x + col, part.y - y + row,
                rows[static_cast<size_t>(row) * static_cast<size_t>(part.w) + static_cast<size_t>(col)]);
    return grab;
}

} // namespace

SDL_Texture* DrawingTarget() {
    return Render.offScreen ? Render.scratch : Render.frame;
}

SDL_Renderer* ActiveRenderer() {
    return RasterisingSkipped() ? nullptr : Render.renderer;
}

std::vector<DisplayMode> ListDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!StartVideo()) return modes;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; i++) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        modes.push_back(DisplayMode{mode.w, mode.h, static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8,
                                    mode.refresh_rate});
    }
    if (ModesHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ModesHeld = true;
    return modes;
}

bool FullscreenModeExists(int width, int height, int depth) {
    for (const DisplayMode& mode : ListDisplayModes())
        if (mode.width == width && mode.height == height && mode.depth == depth) return true;
    return false;
}

void SetWindowIdentity(const std::string& windowClass, const Pixmap& icon) {
    // Read by SDL from the environment when the video system starts; a value the user set stands.
    setenv("SDL_VIDEO_X11_WMCLASS", windowClass.c_str(), 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", windowClass.c_str(), 0);
    WindowIcon = icon;
}

void SelectBackend(int kind) {
    WantedBackend = kind;
}

// The refresh rate is not asked for: fullscreen keeps the desktop's mode.
bool OpenDisplay(int width, int height, int depth, int /*refresh*/, const std::string& title) {
    // A display replaced by another keeps the window system's connection in between: an X server
    // whose last client leaves resets, and for a moment refuses the client that comes back.
    bool replacing = (VideoHeld || ModesHeld) && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    CloseDisplay();
    bool opened = OpenNewDisplay(width, height, depth, title);
    if (replacing) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return opened;
}

void CloseDisplay() {
    FreeAllImages();
    FreeAllFonts();
    DestroyDisplayObjects();
    if (VideoHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (ModesHeld) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    VideoHeld = ModesHeld = false;
}

bool DisplayIsOpen() {
    return Render.renderer != nullptr;
}
int DisplayBackend() {
    return Render.backend;
}
std::string DisplayRendererName() {
    return Render.rendererName;
}

std::string VideoDriverName() {
    const char* name = Render.window != nullptr ? SDL_GetCurrentVideoDriver() : nullptr;
    return name != nullptr ? name : "";
}

bool SetFullscreen(bool on) {
    if (Render.window == nullptr) return false;
    if (on == DisplayFullscreen()) return true;
    if (on) {
        SDL_GetWindowPosition(Render.window, &Windowed.x, &Windowed.y);
        SDL_GetWindowSize(Render.window, &Windowed.w, &Windowed.h);
        CoverScreen(Render.window);
        return SDL_SetWindowFullscreen(Render.window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    if (SDL_SetWindowFullscreen(Render.window, 0) != 0) return false;
    if (Windowed.w > 0 && Windowed.h > 0) SDL_SetWindowSize(Render.window, Windowed.w, Windowed.h);
    SDL_SetWindowPosition(Render.window, Windowed.x, Windowed.y);
    return true;
}

bool DisplayFullscreen() {
    return Render.window != nullptr && (SDL_GetWindowFlags(Render.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void WindowSize(int& width, int& height) {
    width = height = 0;
    if (Render.window != nullptr) SDL_GetWindowSize(Render.window, &width, &height);
}

void SetWindowTitle(const std::string& title) {
    if (Render.window != nullptr) SDL_SetWindowTitle(Render.window, Latin1ToUtf8(title).c_str());
}

void SetVirtualResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (Render.frame == nullptr) {
        SetDrawingArea(width, height, width, height);
        return;
    }
    SpreadArea(width, height);
}

bool SetFrameDensity(int density) {
    if (Render.renderer == nullptr || density < 1 || density > MaxPixelDensity) return false;
    if (density == Render.density) return true;
    if (!ReplaceFrame(density)) return false;
    SpreadArea(Area.areaW, Area.areaH);
    return true;
}

void FlushDrawing() {
    SDL_Renderer* renderer = ActiveRenderer();
    if (renderer == nullptr) return;
    SDL_RenderFlush(renderer);
    // An OpenGL renderer still holds the commands; glFlush starts them without waiting for them.
    if (Render.backend == 0 || Render.backend == 1) {
        using FlushFunction = void (*)();
        auto glFlush = reinterpret_cast<FlushFunction>(SDL_GL_GetProcAddress("glFlush"));
        if (glFlush != nullptr) glFlush();
    }
}

void PresentFrame(bool vsync) {
    CountPresent();
    ChargePresent();
    SDL_Renderer* renderer = ActiveRenderer();
    if (renderer == nullptr) return;
    if (vsync != Render.vsync) {
        SDL_RenderSetVSync(renderer, vsync ? 1 : 0); // not every renderer can wait; then it just flips
        Render.vsync = vsync;
    }
    SDL_SetRenderTarget(renderer, nullptr);
    int density = ShowFrameBetweenBars(renderer);
    SDL_RenderPresent(renderer);
    // A window moved to a screen of another density: from the next frame on it is drawn in that
    // screen's pixels.
    if (density != Render.density && density != RefusedDensity && !SetFrameDensity(density))
        RefusedDensity = density;
    SDL_SetRenderTarget(renderer, DrawingTarget());
}

void DrawOffScreen(bool on) {
    if (Render.renderer == nullptr || on == Render.offScreen) return;
    if (on && Render.scratch == nullptr) {
        Render.scratch = SDL_CreateTexture(Render.renderer, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, Render.frameW, Render.frameH);
        if (Render.scratch == nullptr) return; // then unshown drawing just goes to the frame, as before
    }
    if (SDL_SetRenderTarget(Render.renderer, on ? Render.scratch : Render.frame) == 0) Render.offScreen = on;
}

Pixmap GrabScreen(int x, int y, int width, int height) {
    const int density = Render.density;
    if (density == 1) return GrabFramePixels(x, y, width, height);
    if (width <= 0 || height <= 0) return Pixmap{};
    // A region wholly outside stays wholly outside, and its corner scaled stays within an int.
    x = std::clamp(x, -width, Render.openW);
    y = std::clamp(y, -height, Render.openH);
    return ShrinkPixmap(GrabFramePixels(x * density, y * density, width * density, height * density),
                        density);
}

} // namespace glimmet
