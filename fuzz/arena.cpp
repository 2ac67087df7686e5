// The arena builder fed a picture: any picture builds an arena of known cells without harm, through
// the level loading the game runs (lev.png in the current folder, then a start picked). Input layout:
// width and height bytes (the picture is up to 255 x 255 cells, placed at the level's top left, or
// stretched over the whole level when the width byte is 0), a clock byte for the start's seed, then one
// byte per pixel choosing among the colours the builder tells apart and colours just beyond them.
#include <array>

#include "fuzz_support.h"
#include "game/level.h"
#include "platform/clock.h"
#include "platform/pixmap.h"

using namespace glimmet;

namespace {

const std::array<uint32_t, 12> Colours = {
    Argb(255, 0, 0, 0),      Argb(255, 255, 255, 255), Argb(255, 0, 178, 252),   Argb(255, 255, 255, 0),
    Argb(255, 0, 255, 0),    Argb(255, 240, 240, 240), Argb(255, 239, 255, 255), Argb(255, 15, 193, 237),
    Argb(255, 240, 255, 16), Argb(0, 0, 255, 0),       Argb(255, 128, 64, 32),   Argb(255, 16, 255, 15)};

Pixmap PictureOf(const uint8_t* data, size_t size) {
    bool stretched = data[0] == 0;
    int width = stretched ? LevelSize : data[0];
    int height = stretched ? LevelSize : (data[1] == 0 ? 1 : data[1]);
    Pixmap picture = CreatePixmap(width, height);
    size_t count = size - 3;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            size_t at = stretched ? (static_cast<size_t>(y) * 7 + static_cast<size_t>(x) * 13) % count
                                  : static_cast<size_t>(y * width + x) % count;
            WritePixel(picture, x, y, Colours[data[3 + at] % Colours.size()]);
        }
    }
    return picture;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    if (!SavePixmapPng(PictureOf(data, size), "lev.png", 1)) fuzz::Fail("the picture could not be saved");
    AdvanceClock(data[2] * 997);
    LoadLevel();
    for (int y = 0; y < ArenaH; y++)
        for (int x = 0; x < ArenaW; x++)
            if (ArenaCellChar(ArenaCell(x, y)) == '?') fuzz::Fail("the arena holds an unknown cell");
    if (ArenaCell(PlayerTX, PlayerTY) != CellEmpty) fuzz::Fail("the player starts inside a cell");
    return 0;
}
