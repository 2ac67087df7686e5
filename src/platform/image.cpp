#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display.h"
#include "platform/draw.h"
#include "platform/render_state.h"

namespace glimmet {

namespace {

struct ImageRec {
    bool used = false;
    int frameW = 0, frameH = 0, frames = 0;
    float handleX = 0, handleY = 0;
    int flags = 0;
    std::vector<uint32_t> pixels; // frame after frame, each row by row
    SDL_Texture* texture = nullptr;
    int columns = 1;          // frames per row of the texture
    bool textureStale = true; // the pixels changed since the texture was filled
    bool opaque = false;      // every pixel of every frame has alpha 255 after the mask
};

// Slot 0 is the empty image.
std::vector<ImageRec> Images(1);
bool CentreOn = false;

// Every frame sits in the texture in a cell one pixel larger on each side, filled with copies of the
// frame's edge pixels, so linear filtering never blends in a neighbouring frame.
constexpr int Gutter = 1;

ImageRec* Find(int image) {
    if (image <= 0 || image >= static_cast<int>(Images.size()) || !Images[static_cast<size_t>(image)].used)
        return nullptr;
    return &Images[static_cast<size_t>(image)];
}

size_t PixelIndex(const ImageRec& rec, int frame, int x, int y) {
    return (static_cast<size_t>(frame) * static_cast<size_t>(rec.frameH) + static_cast<size_t>(y)) *
               static_cast<size_t>(rec.frameW) +
           static_cast<size_t>(x);
}

bool Opaque(const ImageRec& rec, int frame, int x, int y) {
    if (x < 0 || y < 0 || x >= rec.frameW || y >= rec.frameH) return false;
    return AlphaOf(rec.pixels[PixelIndex(rec, frame, x, y)]) != 0;
}

// Applies the mask and notes whether the image covers every pixel it is drawn on, which lets an
// unblended copy stand in for blending.
void PreparePixels(ImageRec& rec) {
    if ((rec.flags & ImageMasked) != 0)
        for (uint32_t& p : rec.pixels)
            if ((p & 0x00FFFFFFu) == 0) p = 0;
    rec.opaque =
        std::all_of(rec.pixels.begin(), rec.pixels.end(), [](uint32_t p) { return AlphaOf(p) == 255; });
}

// Blending an opaque picture drawn at full alpha and without rotation gives exactly its own pixels, so
// the renderer may copy instead: on the software renderer an unblended scaled copy costs a fraction of
// a blended one, and full-screen pictures (the backdrops) are the bulk of a frame.
SDL_BlendMode ImageBlendMode(const ImageRec& rec, SDL_Color color) {
    if (rec.opaque && Pen.blend == BlendAlpha && color.a == 255 && Pen.rotation == 0.0f)
        return SDL_BLENDMODE_NONE;
    return BlendModeFor(Pen.blend);
}

// A pixel index from a coordinate in frame pixels, held within -1..limit first so that far-away or
// undefined coordinates convert safely (they land outside the frame).
int PixelFloor(float v, int limit) {
    if (!(v > -1.0f)) return -1;
    return v >= static_cast<float>(limit) ? limit : static_cast<int>(std::floor(v));
}

int PixelCeil(float v, int limit) {
    if (!(v > -1.0f)) return -1;
    return v >= static_cast<float>(limit) ? limit : static_cast<int>(std::ceil(v));
}

int AddImage(ImageRec rec) {
    rec.used = true;
    rec.handleX = CentreOn ? static_cast<float>(rec.frameW) * 0.5f : 0.0f;
    rec.handleY = CentreOn ? static_cast<float>(rec.frameH) * 0.5f : 0.0f;
    PreparePixels(rec);
    for (size_t i = 1; i < Images.size(); i++) {
        if (!Images[i].used) {
            Images[i] = std::move(rec);
            return static_cast<int>(i);
        }
    }
    Images.push_back(std::move(rec));
    return static_cast<int>(Images.size() - 1);
}

void DropTexture(ImageRec& rec) {
    if (rec.texture != nullptr) SDL_DestroyTexture(rec.texture);
    rec.texture = nullptr;
    rec.textureStale = true;
}

// Creates or refreshes the texture that holds every frame.
bool ReadyTexture(SDL_Renderer* renderer, ImageRec& rec) {
    if (rec.texture != nullptr && !rec.textureStale) return true;
    int cellW = rec.frameW + 2 * Gutter, cellH = rec.frameH + 2 * Gutter;
    if (rec.texture == nullptr) {
        rec.columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(rec.frames))));
        int rows = (rec.frames + rec.columns - 1) / rec.columns;
        rec.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                        rec.columns * cellW, rows * cellH);
        if (rec.texture == nullptr) return false;
        SDL_SetTextureScaleMode(rec.texture, (rec.flags & ImageFiltered) != 0 ? SDL_ScaleModeLinear
                                                                              : SDL_ScaleModeNearest);
    }
    int texW = 0, texH = 0;
    SDL_QueryTexture(rec.texture, nullptr, nullptr, &texW, &texH);
    std::vector<uint32_t> sheet(static_cast<size_t>(texW) * static_cast<size_t>(texH), 0);
    for (int f = 0; f < rec.frames; f++) {
        int left = (f % rec.columns) * cellW, top = (f / rec.columns) * cellH;
        for (int y = 0; y < cellH; y++) {
            int sy = std::clamp(y - Gutter, 0, rec.frameH - 1);
            for (int x = 0; x < cellW; x++) {
                int sx = std::clamp(x - Gutter, 0, rec.frameW - 1);
                sheet[static_cast<size_t>(top + y) * static_cast<size_t>(texW) +
                      static_cast<size_t>(left + x)] = rec.pixels[PixelIndex(rec, f, sx, sy)];
            }
        }
    }
    SDL_UpdateTexture(rec.texture, nullptr, sheet.data(), texW * 4);
    rec.textureStale = false;
    return true;
}

// The frame's rectangle inside the texture.
SDL_Rect FrameRect(const ImageRec& rec, int frame) {
    int cellW = rec.frameW + 2 * Gutter, cellH = rec.frameH + 2 * Gutter;
    return SDL_Rect{(frame % rec.columns) * cellW + Gutter, (frame / rec.columns) * cellH + Gutter,
                    rec.frameW, rec.frameH};
}

// Drawing through geometry: used when a rotation meets a drawing area scaled unequally on its two axes,
// which the rotated copy cannot express.
void DrawImageGeometry(SDL_Renderer* renderer, const ImageRec& rec, const SDL_Rect& src, float x, float y) {
    int texW = 1, texH = 1;
    SDL_QueryTexture(rec.texture, nullptr, nullptr, &texW, &texH);
    Placement place = PlacementAt(x, y);
    SDL_Color color = PenColor();
    float left = -rec.handleX, top = -rec.handleY;
    float right = left + static_cast<float>(rec.frameW), bottom = top + static_cast<float>(rec.frameH);
    float u0 = static_cast<float>(src.x) / static_cast<float>(texW);
    float v0 = static_cast<float>(src.y) / static_cast<float>(texH);
    float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(texW);
    float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(texH);
    SDL_Vertex vertices[4] = {{Place(place, left, top), color, {u0, v0}},
                              {Place(place, right, top), color, {u1, v0}},
                              {Place(place, right, bottom), color, {u1, v1}},
                              {Place(place, left, bottom), color, {u0, v1}}};
    static const int Indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer, rec.texture, vertices, 4, Indices, 6);
}

// Maps a point of the drawing area into the frame's pixel coordinates, for a frame with its handle at
// (x, y) under the given placement (the inverse of drawing).
void AreaToFrame(const ImageRec& rec, const Placement& place, float px, float py, float& u, float& v) {
    float dx = px - place.anchorX, dy = py - place.anchorY;
    float rx = dx * place.cosA + dy * place.sinA;
    float ry = -dx * place.sinA + dy * place.cosA;
    u = rx / place.scaleX + rec.handleX;
    v = ry / place.scaleY + rec.handleY;
}

struct Box {
    float left, top, right, bottom;
};

Box Bounds(const ImageRec& rec, const Placement& place) {
    Placement inArea = place;
    inArea.toWindowX = inArea.toWindowY = 1;
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    const float xs[2] = {-rec.handleX, static_cast<float>(rec.frameW) - rec.handleX};
    const float ys[2] = {-rec.handleY, static_cast<float>(rec.frameH) - rec.handleY};
    for (float cx : xs) {
        for (float cy : ys) {
            SDL_FPoint p = Place(inArea, cx, cy);
            box = Box{std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                      std::max(box.bottom, p.y)};
        }
    }
    return box;
}

// Upright frames: every pixel is an axis-aligned rectangle, so the test is exact. For each opaque pixel
// of A, the pixels of B under its rectangle are looked up directly.
bool OverlapUpright(const ImageRec& a, int frameA, float xA, float yA, const ImageRec& b, int frameB,
                    float xB, float yB, float sx, float sy) {
    for (int j = 0; j < a.frameH; j++) {
        float y0 = yA + (static_cast<float>(j) - a.handleY) * sy, y1 = y0 + sy;
        // B's pixel rows under this row of A (open intervals: touching edges do not overlap)
        float v0 = (std::min(y0, y1) - yB) / sy + b.handleY, v1 = (std::max(y0, y1) - yB) / sy + b.handleY;
        if (sy < 0) std::swap(v0, v1);
        int rowFirst = std::max(0, PixelFloor(v0, b.frameH));
        int rowLast = std::min(b.frameH - 1, PixelCeil(v1, b.frameH) - 1);
        if (rowFirst > rowLast) continue;
        for (int i = 0; i < a.frameW; i++) {
            if (!Opaque(a, frameA, i, j)) continue;
            float x0 = xA + (static_cast<float>(i) - a.handleX) * sx, x1 = x0 + sx;
            float u0 = (std::min(x0, x1) - xB) / sx + b.handleX,
                  u1 = (std::max(x0, x1) - xB) / sx + b.handleX;
            if (sx < 0) std::swap(u0, u1);
            int colFirst = std::max(0, PixelFloor(u0, b.frameW));
            int colLast = std::min(b.frameW - 1, PixelCeil(u1, b.frameW) - 1);
            for (int v = rowFirst; v <= rowLast; v++)
                for (int u = colFirst; u <= colLast; u++)
                    if (Opaque(b, frameB, u, v)) return true;
        }
    }
    return false;
}

// Turned frames: the shared part of both bounds is sampled on a grid finer than a quarter of the
// smaller pixel, each sample tested against both frames.
bool OverlapSampled(const ImageRec& a, int frameA, const Placement& placeA, const ImageRec& b, int frameB,
                    const Placement& placeB) {
    Box boxA = Bounds(a, placeA), boxB = Bounds(b, placeB);
    Box both{std::max(boxA.left, boxB.left), std::max(boxA.top, boxB.top), std::min(boxA.right, boxB.right),
             std::min(boxA.bottom, boxB.bottom)};
    if (both.left >= both.right || both.top >= both.bottom) return false;
    double step = std::min(std::fabs(placeA.scaleX), std::fabs(placeA.scaleY)) / 4.0;
    double width = static_cast<double>(both.right) - both.left,
           height = static_cast<double>(both.bottom) - both.top;
    constexpr double MaxSamples = 1.0e6;
    if (width / step * height / step > MaxSamples) step = std::sqrt(width * height / MaxSamples);
    // Counted loops: a float stepped by addition would stall far from the origin.
    long columns = std::lround(std::ceil(width / step)), rows = std::lround(std::ceil(height / step));
    for (long row = 0; row < rows; row++) {
        float py = static_cast<float>(both.top + (static_cast<double>(row) + 0.5) * step);
        for (long column = 0; column < columns; column++) {
            float px = static_cast<float>(both.left + (static_cast<double>(column) + 0.5) * step);
            float u, v;
            AreaToFrame(a, placeA, px, py, u, v);
            if (!Opaque(a, frameA, PixelFloor(u, a.frameW), PixelFloor(v, a.frameH))) continue;
            AreaToFrame(b, placeB, px, py, u, v);
            if (Opaque(b, frameB, PixelFloor(u, b.frameW), PixelFloor(v, b.frameH))) return true;
        }
    }
    return false;
}

// Where an unturned copy of a frame with its handle at the placement's anchor lands, in display pixels,
// and the handle within it. Mirroring flips the frame inside its rectangle, so the handle is measured
// from the far edge on a mirrored axis.
SDL_FRect CopyRect(const ImageRec& rec, const Placement& place, SDL_FPoint& centre) {
    float sx = std::fabs(Pen.scaleX), sy = std::fabs(Pen.scaleY);
    float handleX = Pen.scaleX < 0 ? static_cast<float>(rec.frameW) - rec.handleX : rec.handleX;
    float handleY = Pen.scaleY < 0 ? static_cast<float>(rec.frameH) - rec.handleY : rec.handleY;
    centre = SDL_FPoint{handleX * sx * place.toWindowX, handleY * sy * place.toWindowY};
    return SDL_FRect{place.anchorX * place.toWindowX - centre.x, place.anchorY * place.toWindowY - centre.y,
                     static_cast<float>(rec.frameW) * sx * place.toWindowX,
                     static_cast<float>(rec.frameH) * sy * place.toWindowY};
}

void LogImageDraw(int image, float x, float y, int frame) {
    DrawRecord record = PenRecord(DrawKind::Image, x, y);
    record.image = image;
    record.frame = frame;
    LogDraw(record);
    ChargeImageDraw();
}

// A pair of frames composed once at the size it is drawn: drawing `under` at full alpha and then `over`
// at a lower one leaves on any picture beneath what laying this one picture over it with alpha
// blending leaves, up to rounding. One unscaled copy instead of two scaled ones, the second of which
// the software renderer blends pixel by pixel through its slowest path. Only the part that covers
// anything is kept.
struct PairPicture {
    int under = 0, over = 0, frame = 0;
    float width = 0, height = 0;    // the size drawn, in display pixels
    Uint8 overAlpha = 0;            // the alpha `over` is drawn at
    SDL_Rect kept{};                // the covering part, within the whole
    SDL_Texture* texture = nullptr; // that part; null when nothing covers
};

std::vector<PairPicture> Pairs;
constexpr size_t MaxPairs = 8;         // the title art needs 3 a display size
constexpr float MaxPairSide = 8192.0f; // larger pictures are drawn as their two draws

void DropPairsOf(int image) {
    auto uses = [image](const PairPicture& p) { return image == 0 || p.under == image || p.over == image; };
    for (PairPicture& p : Pairs)
        if (uses(p) && p.texture != nullptr) SDL_DestroyTexture(p.texture);
    Pairs.erase(std::remove_if(Pairs.begin(), Pairs.end(), uses), Pairs.end());
}

// A pair can be composed when both are drawn the same way: upright, unmirrored, white, the first at
// full alpha, with alpha blending, from frames of one size and handle; on the software renderer, whose
// scaled copies the composed picture matches. (The accelerated renderers place scaled copies at
// fractional pixels, and their composed picture was found to differ from the two draws: they draw the
// two.)
bool PairComposable(const ImageRec& a, const ImageRec& b, int frame, const DrawState& pen) {
    return Render.rendererName == "software" && frame >= 0 && frame < a.frames && frame < b.frames &&
           a.frameW == b.frameW && a.frameH == b.frameH && a.handleX == b.handleX && a.handleY == b.handleY &&
           pen.rotation == 0.0f && pen.scaleX > 0 && pen.scaleY > 0 && pen.r == 255 && pen.g == 255 &&
           pen.b == 255 && pen.alpha >= 1.0f && pen.blend == BlendAlpha;
}

// The frame alone, scaled to the target's size as a draw scales it, unblended into the cleared target
// (the current one), read back.
bool ScaledFrame(SDL_Renderer* renderer, ImageRec& rec, int frame, const SDL_FRect& size,
                 std::vector<Uint32>& pixels) {
    if (!ReadyTexture(renderer, rec)) return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureBlendMode(rec.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(rec.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(rec.texture, 255);
    SDL_Rect src = FrameRect(rec, frame);
    SDL_FRect dst{0, 0, size.w, size.h};
    int w = static_cast<int>(size.w), h = static_cast<int>(size.h);
    pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    return SDL_RenderCopyF(renderer, rec.texture, &src, &dst) == 0 &&
           SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), w * 4) == 0;
}

// What `over` at alpha overAlpha (0..255, times its own) laid on `under` leaves, as one picture with
// straight alpha: its cover is what either covers, its colour the mix the two draws leave.
Uint32 ComposePixel(Uint32 under, Uint32 over, int overAlpha) {
    if (AlphaOf(under) == 0 && AlphaOf(over) == 0) return 0; // most of the art: nothing either way
    float a = static_cast<float>(AlphaOf(under)) / 255.0f;
    float b = static_cast<float>(AlphaOf(over)) * static_cast<float>(overAlpha) / (255.0f * 255.0f);
    float cover = b + (1 - b) * a;
    if (cover <= 0) return 0;
    float weightUnder = (1 - b) * a / cover, weightOver = b / cover;
    auto mix = [weightUnder, weightOver](int u, int o) {
        return static_cast<int>(static_cast<float>(o) * weightOver + static_cast<float>(u) * weightUnder +
                                0.5f);
    };
    return Argb(static_cast<int>(cover * 255.0f + 0.5f), mix(RedOf(under), RedOf(over)),
                mix(GreenOf(under), GreenOf(over)), mix(BlueOf(under), BlueOf(over)));
}

// The smallest rectangle holding every pixel with any cover (empty when there is none).
SDL_Rect CoveringPart(const std::vector<Uint32>& pixels, int w, int h) {
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (AlphaOf(pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]) !=
                0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left + 1, bottom - top + 1};
}

// Both frames scaled by the renderer into a target of the drawn size, composed here, the covering part
// kept as a texture; false when a texture cannot be had.
bool MakePairPicture(SDL_Renderer* renderer, ImageRec& a, ImageRec& b, PairPicture& pair) {
    int w = static_cast<int>(pair.width), h = static_cast<int>(pair.height);
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (target == nullptr) return false;
    std::vector<Uint32> under, over;
    SDL_FRect size{0, 0, pair.width, pair.height};
    bool scaled = SDL_SetRenderTarget(renderer, target) == 0 &&
                  ScaledFrame(renderer, a, pair.frame, size, under) &&
                  ScaledFrame(renderer, b, pair.frame, size, over);
    SDL_SetRenderTarget(renderer, DrawingTarget());
    SDL_DestroyTexture(target);
    if (!scaled) return false;
    for (size_t i = 0; i < under.size(); i++) under[i] = ComposePixel(under[i], over[i], pair.overAlpha);
    pair.kept = CoveringPart(under, w, h);
    if (pair.kept.w == 0) return true;
    pair.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     pair.kept.w, pair.kept.h);
    if (pair.texture == nullptr) return false;
    SDL_SetTextureBlendMode(pair.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(pair.texture, SDL_ScaleModeNearest);
    const Uint32* first = under.data() + static_cast<size_t>(pair.kept.y) * static_cast<size_t>(w) +
                          static_cast<size_t>(pair.kept.x);
    SDL_UpdateTexture(pair.texture, nullptr, first, w * 4);
    return true;
}

// The kept picture of the pair, made when first drawn at this size; null when it cannot be had.
const PairPicture* FindPairPicture(SDL_Renderer* renderer, int under, int over, int frame,
                                   const SDL_FRect& size, Uint8 overAlpha) {
    for (const PairPicture& p : Pairs)
        if (p.under == under && p.over == over && p.frame == frame && p.width == size.w &&
            p.height == size.h && p.overAlpha == overAlpha)
            return &p;
    if (!(size.w >= 1 && size.h >= 1 && size.w <= MaxPairSide && size.h <= MaxPairSide)) return nullptr;
    PairPicture pair{under, over, frame, size.w, size.h, overAlpha, {}, nullptr};
    if (!MakePairPicture(renderer, *Find(under), *Find(over), pair)) {
        if (pair.texture != nullptr) SDL_DestroyTexture(pair.texture);
        return nullptr;
    }
    if (Pairs.size() >= MaxPairs) {
        if (Pairs.front().texture != nullptr) SDL_DestroyTexture(Pairs.front().texture);
        Pairs.erase(Pairs.begin());
    }
    Pairs.push_back(pair);
    return &Pairs.back();
}

// The software renderer places a copy at its corner cut to whole pixels towards zero: the kept part
// lands where its pixels landed in the whole.
float PlacedCorner(float v) {
    return std::trunc(v);
}

// Draws the pair's kept picture with the pair's handle at (x, y); false when it cannot be had.
bool DrawPairPicture(SDL_Renderer* renderer, int under, int over, float x, float y, int frame) {
    SDL_FPoint centre;
    SDL_FRect whole = CopyRect(*Find(under), AreaPlacement(x, y), centre);
    // Wholly outside the frame (the title art before it slides in): nothing to make or draw.
    const float frameW = static_cast<float>(Render.frameW), frameH = static_cast<float>(Render.frameH);
    if (whole.x >= frameW || whole.y >= frameH || whole.x + whole.w <= -1 || whole.y + whole.h <= -1)
        return true;
    const PairPicture* pair = FindPairPicture(renderer, under, over, frame, whole, PenColor().a);
    if (pair == nullptr) return false;
    if (pair->texture == nullptr) return true;
    SDL_FRect dst{PlacedCorner(whole.x) + static_cast<float>(pair->kept.x),
                  PlacedCorner(whole.y) + static_cast<float>(pair->kept.y), static_cast<float>(pair->kept.w),
                  static_cast<float>(pair->kept.h)};
    return SDL_RenderCopyF(renderer, pair->texture, nullptr, &dst) == 0;
}

// Draws a frame with its handle at (x, y) under the drawing state; nothing is logged.
void RasteriseImage(SDL_Renderer* renderer, ImageRec& rec, float x, float y, int frame) {
    if (!ReadyTexture(renderer, rec)) return;
    SDL_Color color = PenColor();
    SDL_SetTextureBlendMode(rec.texture, ImageBlendMode(rec, color));
    SDL_SetTextureColorMod(rec.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(rec.texture, color.a);
    SDL_Rect src = FrameRect(rec, frame);
    Placement place = AreaPlacement(x, y);
    if (Pen.rotation != 0.0f && std::fabs(place.toWindowX - place.toWindowY) > 1e-4f) {
        DrawImageGeometry(renderer, rec, src, x, y);
        return;
    }
    SDL_FPoint centre;
    SDL_FRect dst = CopyRect(rec, place, centre);
    int flip = (Pen.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (Pen.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, rec.texture, &src, &dst, Pen.rotation, &centre,
                      static_cast<SDL_RendererFlip>(flip));
}

} // namespace

void SetCentreHandles(bool on) {
    CentreOn = on;
}

int LoadImage(const std::string& file, int flags) {
    Pixmap picture = LoadPixmap(file);
    return ImageFromPixmap(picture, flags);
}

int LoadAnimImage(const std::string& file, int frameW, int frameH, int first, int count, int flags) {
    if (frameW <= 0 || frameH <= 0 || first < 0 || count <= 0) return 0;
    Pixmap picture = LoadPixmap(file);
    int perRow = picture.width / frameW, perColumn = picture.height / frameH;
    int available = perRow * perColumn - first;
    if (available <= 0) return 0;
    ImageRec rec;
    rec.frameW = frameW;
    rec.frameH = frameH;
    rec.frames = std::min(count, available);
    rec.flags = flags;
    rec.pixels.resize(static_cast<size_t>(rec.frames) * static_cast<size_t>(frameW) *
                      static_cast<size_t>(frameH));
    for (int f = 0; f < rec.frames; f++) {
        int left = (first + f) % perRow * frameW, top = (first + f) / perRow * frameH;
        for (int y = 0; y < frameH; y++)
            for (int x = 0; x < frameW; x++)
                rec.pixels[PixelIndex(rec, f, x, y)] = ReadPixel(picture, left + x, top + y);
    }
    return AddImage(std::move(rec));
}

int ImageFromPixmap(const Pixmap& pixmap, int flags) {
    if (PixmapEmpty(pixmap)) return 0;
    ImageRec rec;
    rec.frameW = pixmap.width;
    rec.frameH = pixmap.height;
    rec.frames = 1;
    rec.flags = flags;
    rec.pixels = pixmap.pixels;
    return AddImage(std::move(rec));
}

int CreateImage(int width, int height, int flags) {
    return ImageFromPixmap(CreatePixmap(width, height), flags);
}

void FreeImage(int image) {
    ImageRec* rec = Find(image);
    if (rec == nullptr) return;
    DropPairsOf(image);
    DropTexture(*rec);
    *rec = ImageRec{};
}

void FreeAllImages() {
    DropPairsOf(0);
    for (ImageRec& rec : Images) DropTexture(rec);
    Images.assign(1, ImageRec{});
}

int ImageWidth(int image) {
    const ImageRec* rec = Find(image);
    return rec != nullptr ? rec->frameW : 0;
}

int ImageHeight(int image) {
    const ImageRec* rec = Find(image);
    return rec != nullptr ? rec->frameH : 0;
}

int ImageFrames(int image) {
    const ImageRec* rec = Find(image);
    return rec != nullptr ? rec->frames : 0;
}

uint32_t ImagePixel(int image, int frame, int x, int y) {
    const ImageRec* rec = Find(image);
    if (rec == nullptr || frame < 0 || frame >= rec->frames || x < 0 || y < 0 || x >= rec->frameW ||
        y >= rec->frameH)
        return 0;
    return rec->pixels[PixelIndex(*rec, frame, x, y)];
}

void GrabImage(int image, int x, int y) {
    ImageRec* rec = Find(image);
    if (rec == nullptr) return;
    Pixmap grab = GrabScreen(x, y, rec->frameW, rec->frameH);
    if (PixmapEmpty(grab)) return;
    std::copy(grab.pixels.begin(), grab.pixels.end(), rec->pixels.begin());
    PreparePixels(*rec);
    rec->textureStale = true;
    DropPairsOf(image);
}

void DrawImage(int image, float x, float y, int frame) {
    LogImageDraw(image, x, y, frame);
    SDL_Renderer* renderer = ActiveRenderer();
    ImageRec* rec = Find(image);
    if (renderer == nullptr || rec == nullptr || frame < 0 || frame >= rec->frames) return;
    RasteriseImage(renderer, *rec, x, y, frame);
}

void DrawImagePair(int under, int over, float x, float y, int frame, float overAlpha) {
    const DrawState before = Pen;
    LogImageDraw(under, x, y, frame);
    SetAlpha(overAlpha);
    LogImageDraw(over, x, y, frame);
    SDL_Renderer* renderer = ActiveRenderer();
    ImageRec* a = Find(under);
    ImageRec* b = Find(over);
    if (renderer == nullptr) return;
    if (ImagePairsComposed() && a != nullptr && b != nullptr && PairComposable(*a, *b, frame, before) &&
        DrawPairPicture(renderer, under, over, x, y, frame))
        return;
    // Any other pair is drawn as its two draws are.
    const DrawState after = Pen;
    Pen = before;
    if (a != nullptr && frame >= 0 && frame < a->frames) RasteriseImage(renderer, *a, x, y, frame);
    Pen = after;
    if (b != nullptr && frame >= 0 && frame < b->frames) RasteriseImage(renderer, *b, x, y, frame);
}

bool ImagesOverlap(int imageA, int frameA, float xA, float yA, int imageB, int frameB, float xB, float yB) {
    const ImageRec* a = Find(imageA);
    const ImageRec* b = Find(imageB);
    if (a == nullptr || b == nullptr || frameA < 0 || frameA >= a->frames || frameB < 0 ||
        frameB >= b->frames)
        return false;
    if (!std::isfinite(Pen.scaleX) || !std::isfinite(Pen.scaleY) || !std::isfinite(Pen.rotation) ||
        Pen.scaleX == 0.0f || Pen.scaleY == 0.0f || !std::isfinite(xA) || !std::isfinite(yA) ||
        !std::isfinite(xB) || !std::isfinite(yB))
        return false;
    Placement placeA = PlacementAt(xA, yA), placeB = PlacementAt(xB, yB);
    if (Pen.rotation == 0.0f)
        return OverlapUpright(*a, frameA, xA, yA, *b, frameB, xB, yB, Pen.scaleX, Pen.scaleY);
    return OverlapSampled(*a, frameA, placeA, *b, frameB, placeB);
}

} // namespace glimmet
