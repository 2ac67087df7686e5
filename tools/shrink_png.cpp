// Halves a PNG picture: each 2 x 2 block of pixels becomes their average, written opaque at the
// screenshots' compression level 9 (an odd last column or row is dropped). The README's pictures are
// the game's own screenshots made small this way.
// Usage: shrink_png IN.png OUT.png
#include <cstdio>

#include "platform/pixmap.h"

namespace glimmet::tools {
namespace {

Pixmap Halved(const Pixmap& in) {
    Pixmap out = ShrinkPixmap(in, 2);
    for (uint32_t& pixel : out.pixels) pixel |= 0xFF000000u;
    return out;
}

} // namespace
} // namespace glimmet::tools

int main(int argc, char** argv) {
    using namespace glimmet;
    if (argc != 3) {
        std::fprintf(stderr, "usage: shrink_png IN.png OUT.png\n");
        return 2;
    }
    Pixmap in = LoadPixmap(argv[1]);
    if (PixmapEmpty(in) || in.width < 2 || in.height < 2) {
        std::fprintf(stderr, "shrink_png: %s is not a PNG picture of at least 2 x 2 pixels\n", argv[1]);
        return 1;
    }
    if (!SavePixmapPng(tools::Halved(in), argv[2], 9)) {
        std::fprintf(stderr, "shrink_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
