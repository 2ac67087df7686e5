// The game's own icon, for the window, the desktop entry and the icon theme: the brilliant-cut glimmet
// of the tile sheet, large and glinting, on a rounded tile of the backdrop's night blue. It is drawn
// at every size from one design on a grid of 64 units, so the small sizes are drawn, not shrunk.
#include "art.h"

namespace glimmet::tools {

Image AppIcon(int size) {
    Canvas c = MakeCanvas(size, size, size >= 256 ? 2 : 4);
    const float u = static_cast<float>(size) / 64;
    RoundBox(c, 3 * u, 3 * u, 61 * u, 61 * u, 12 * u, VGrad(Col(0x3C2C92), Col(0x120E34), 3 * u, 61 * u));
    RoundBox(c, 6 * u, 6 * u, 58 * u, 20 * u, 9 * u, VGrad(Col(0x5A48B8), Col(0x3C2C92), 6 * u, 20 * u));
    const Colour base = Col(0xFFC820);
    const Colour hi = Mix(base, Col(0xFFFFFF), 0.55f), lo = Scale(base, 0.68f), mid = Scale(base, 0.88f);
    auto G = [u](float dx, float dy) { return Pt{(32 + dx) * u, (35 + dy) * u}; };
    Poly(c, {G(-22, -7), G(-13, -20), G(13, -20), G(22, -7)}, Flat(hi));
    Poly(c, {G(-22, -7), G(22, -7), G(0, 22)}, Flat(mid));
    Poly(c, {G(-7, -7), G(22, -7), G(0, 22)}, Flat(lo));
    Poly(c, {G(-7, -20), G(7, -20), G(9, -7), G(-9, -7)}, Flat(Mix(hi, Snow(), 0.5f)));
    Outline(c, size >= 32 ? 1.5f * u : 1.0f, Ink());
    StarGlint(c, 45 * u, 17 * u, 9 * u, 0.28f, Col(0xFFFFFF));
    if (size >= 32) StarGlint(c, 18 * u, 47 * u, 4 * u, 0.28f, Col(0xFFF8C0));
    return Resolve(c);
}

} // namespace glimmet::tools
