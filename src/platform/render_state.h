#pragma once
// What the display, drawing, image and font code of this layer share about the open display. Only
// files in src/platform include this header, since it brings in SDL.

#include <SDL.h>

#include <string>
#include <vector>

namespace glimmet {

struct RenderState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;   // render target: the frame being drawn, still readable after a present
    SDL_Texture* scratch = nullptr; // render target of drawing that is never shown (made when first used)
    bool offScreen = false;         // drawing goes to scratch, so frame keeps the last presented picture
    int frameW = 0, frameH = 0;     // its size in the display's own pixels: the opened size x density
    int openW = 0, openH = 0;       // the size the display was opened at, which drawing callers know
    int density = 1;                // display pixels per window point (area.h: PixelDensity)
    int backend = -1;               // 0 opengl, 1 opengles2, 2 software, -1 SDL's own choice or closed
    std::string rendererName;       // SDL's name of the renderer in use
    bool vsync = false;             // what the renderer was last set to
    SDL_Texture* fills = nullptr;   // the last FillRects picture, frame-sized (a target on opengl)
    bool fillsCoverAll = false;     // every pixel of it is covered: copied without blending
    std::vector<float> fillsKey;    // what that picture was made from
    std::vector<float> fillsSeen;   // the last batch drawn as triangles (opengl: the picture is made
                                    // when the same batch comes again)
};

extern RenderState Render;

// The renderer, when a display is open and rasterising is on; null otherwise.
SDL_Renderer* ActiveRenderer();

// The texture drawing goes to: the frame, or the scratch target while drawing off screen. Code that
// draws into a texture of its own sets this back as the target afterwards.
SDL_Texture* DrawingTarget();

// Makes the frame the opened size times density in display pixels, keeping the picture drawn so far
// (scaled) and the drawing area. The present calls it when the window's density changed (a window moved
// to another screen); false, with the frame as it was, when the renderer refuses a target of that size.
bool SetFrameDensity(int density);

// Release everything that belongs to the open display (called when it closes).
void FreeAllImages();
void FreeAllFonts();

} // namespace glimmet

#include "platform/draw_log.h"

namespace glimmet {

// Where a shape lands: points are given relative to an anchor in drawing-area units before scale and
// rotation, and come out in display pixels.
struct Placement {
    float anchorX = 0, anchorY = 0;
    float scaleX = 1, scaleY = 1;
    float cosA = 1, sinA = 0;
    float toWindowX = 1, toWindowY = 1;
};

Placement PlacementAt(float x, float y);   // under the current drawing state and drawing area
Placement AreaPlacement(float x, float y); // only the anchor and the drawing area's scale (no turn)

inline SDL_FPoint Place(const Placement& p, float dx, float dy) {
    float ux = dx * p.scaleX, uy = dy * p.scaleY;
    float rx = ux * p.cosA - uy * p.sinA;
    float ry = ux * p.sinA + uy * p.cosA;
    return SDL_FPoint{(p.anchorX + rx) * p.toWindowX, (p.anchorY + ry) * p.toWindowY};
}

SDL_BlendMode BlendModeFor(int kind);
SDL_Color PenColor(); // colour and alpha of the drawing state

// A log record of this kind at (x, y) carrying the current drawing state.
DrawRecord PenRecord(DrawKind kind, float x, float y);

} // namespace glimmet
