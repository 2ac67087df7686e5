// The tile sheet: the player (standing, blinking, walking), four glimmet, wall, ledge, spikes, shield
// and time bonus. Frame numbers are the cell kinds of the arena.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace glimmet::tools {
namespace {

constexpr float Pi = 3.14159265f;

const Colour Body = Col(0xFF8A2A);
const Colour Belly = Col(0xFFD9A0);
const Colour Feet = Col(0xD0501E);

struct Pose {
    float bob = 0;    // body moved down by this many pixels
    float squash = 0; // extra width, less height
    float lean = 0;   // body and head shifted forward (+) by this many pixels
    float sway = 0;   // antenna tip sideways
    float footA = 0;  // front foot forward (+) / back (-)
    float footB = 0;
    float liftA = 0, liftB = 0;
    float armA = 0, armB = 0; // front and back hand forward (+) / back (-)
    bool blink = false;
};

void Sparkle(Canvas& c, float x, float y, float s, Colour col) {
    StarGlint(c, x, y, s, 0.28f, col);
}

// Flonder: a round orange critter with a glowing feeler, stubby arms and big feet, facing right, feet on
// the bottom row. The back foot and hand are drawn darker and first, so the limbs read as a pair in
// every pose, and a thick dark outline keeps the shape clear over any wall or backdrop.
Image Player(const Pose& p) {
    Canvas c = MakeCanvas(32, 32);
    float cx = 15.5f + p.lean, cy = 17.6f + p.bob, rx = 9.8f + p.squash, ry = 8.8f - p.squash;
    const Colour backLimb = Scale(Feet, 0.72f);
    // A limb with a dark rim, so it stays apart from the body and the other limb it overlaps.
    auto limb = [&c](float x, float y, float rx, float ry, const Paint& paint) {
        Ellipse(c, x, y, rx + 0.8f, ry + 0.8f, Flat(Ink()));
        Ellipse(c, x, y, rx, ry, paint);
    };
    // Back hand and back foot, behind the body.
    limb(cx - rx + 0.8f + 0.4f * p.armB, cy + 2.5f + 0.3f * p.armB, 2.2f, 2.2f, Flat(backLimb));
    limb(12.5f + p.footB, 28.3f - p.liftB, 3.7f, 2.3f, Flat(backLimb));
    // Feeler, so the body overlaps its root.
    float tipX = cx - 3.5f + p.sway, tipY = 3.4f + p.bob * 0.7f;
    float rootX = cx - 0.5f, rootY = cy - ry + 1.5f, midX = (rootX + tipX) / 2 - 1.2f,
          midY = (rootY + tipY) / 2;
    Line(c, rootX, rootY, midX, midY, 1.4f, Flat(Feet));
    Line(c, midX, midY, tipX, tipY, 1.4f, Flat(Feet));
    Disc(c, tipX, tipY, 2.4f, Ball(tipX, tipY, 2.4f, Col(0xFFF060)));
    // Body and belly.
    Ellipse(c, cx, cy, rx, ry, Ball(cx - 1.5f, cy - 2, rx + 2, Body));
    Ellipse(c, cx + 2.5f, cy + 3.3f, rx * 0.58f, ry * 0.5f, Flat(Belly));
    // Cheek.
    Ellipse(c, cx + 7.6f, cy + 0.2f, 1.4f, 0.9f, Flat(Col(0xFF5E5E)));
    // Front foot and front hand, over the body.
    float footX = 20.0f + p.footA, footY = 28.3f - p.liftA;
    limb(footX, footY, 3.9f, 2.3f, Ball(footX, footY - 0.7f, 3.9f, Feet));
    // The front hand sticks out of the body's front edge, swinging up as it comes forward.
    float handX = cx + rx - 0.6f + 0.4f * p.armA, handY = cy + 3.2f - 0.35f * p.armA;
    limb(handX, handY, 2.3f, 2.3f, Ball(handX, handY - 0.8f, 2.3f, Col(0xFFB060)));
    // Eyes look right; a blink closes them to thick lids in the body colour.
    for (float ex : {cx - 0.6f, cx + 5.6f}) {
        float ey = cy - 3.2f;
        if (p.blink) {
            Ellipse(c, ex, ey, 2.6f, 3.0f, Flat(Scale(Body, 0.8f)));
            Line(c, ex - 2.4f, ey + 0.8f, ex + 2.4f, ey + 0.8f, 1.6f, Flat(Ink()));
            continue;
        }
        Ellipse(c, ex, ey, 2.5f, 3.0f, Flat(Snow()));
        Disc(c, ex + 0.9f, ey + 0.5f, 1.5f, Flat(Ink()));
        Disc(c, ex + 0.4f, ey - 0.5f, 0.55f, Flat(Col(0xFFFFFF)));
    }
    Outline(c, 1.0f, Ink());
    return Resolve(c);
}

// A cut gem on the floor of its cell, with glints. `shape` picks the cut.
Image Glimmet(int shape, Colour base, float glintX, float glintY) {
    Canvas c = MakeCanvas(32, 32);
    Colour hi = Mix(base, Col(0xFFFFFF), 0.55f), lo = Scale(base, 0.68f), mid = Scale(base, 0.88f);
    const float cx = 16, cy = 19, k = 1.22f; // gems are drawn a little larger than designed
    auto G = [=](float dx, float dy) { return Pt{cx + dx * k, cy + dy * k}; };
    if (shape == 0) { // brilliant: crown and pavilion
        Poly(c, {G(-10, -3), G(-6, -9), G(6, -9), G(10, -3)}, Flat(hi));
        Poly(c, {G(-10, -3), G(10, -3), G(0, 10)}, Flat(mid));
        Poly(c, {G(-3, -3), G(10, -3), G(0, 10)}, Flat(lo));
        Poly(c, {G(-3, -9), G(3, -9), G(4, -3), G(-4, -3)}, Flat(Mix(hi, Snow(), 0.5f)));
    } else if (shape == 1) { // tall crystal
        Poly(c, {G(0, -13), G(6, -6), G(6, 6), G(0, 10), G(-6, 6), G(-6, -6)}, Flat(mid));
        Poly(c, {G(0, -13), G(6, -6), G(6, 6), G(0, 10)}, Flat(lo));
        Poly(c, {G(0, -13), G(-6, -6), G(-2, -4), G(0, -9)}, Flat(hi));
        Line(c, G(-2.5f, -4).x, G(-2.5f, -4).y, G(-2.5f, 5).x, G(-2.5f, 5).y, 1.6f, Flat(hi));
    } else if (shape == 2) { // round pearl-cut
        Disc(c, cx, cy, 9 * k, Ball(cx, cy, 9 * k, base));
        Poly(c, {G(-4, -4), G(4, -4), G(4, 4), G(-4, 4)}, Flat(Mix(base, Snow(), 0.3f)));
        Poly(c, {G(0, -4), G(4, 0), G(0, 4), G(-4, 0)}, Flat(hi));
    } else { // emerald cut: octagon with a table
        Poly(c, {G(-6, -9), G(6, -9), G(10, -5), G(10, 5), G(6, 9), G(-6, 9), G(-10, 5), G(-10, -5)},
             Flat(lo));
        Poly(c, {G(-6, -9), G(6, -9), G(10, -5), G(-10, -5)}, Flat(hi));
        Poly(c, {G(-10, -5), G(-6, -9), G(-6, 9), G(-10, 5)}, Flat(mid));
        Box(c, G(-5, -4).x, G(-5, -4).y, G(6, 5).x, G(6, 5).y, Flat(mid));
        Box(c, G(-5, -4).x, G(-5, -4).y, G(6, -2).x, G(6, -2).y, Flat(hi));
    }
    Outline(c, 1.0f, Ink());
    Sparkle(c, glintX, glintY, 4.2f, Col(0xFFFFFF));
    Sparkle(c, 32 - glintX, glintY + 10, 2.0f, Col(0xFFF8C0));
    return Resolve(c);
}

// The wall, and a lit ledge, which becomes wall: calm glowing ice whose grain repeats every 32 pixels on
// both axes and has no edges, so a whole floor of it reads as one surface with no visible grid.
Image IceWall() {
    Canvas c = MakeCanvas(32, 32);
    Box(c, 0, 0, 32, 32, [](float x, float y) {
        float grain = 0.6f * TileNoise(x / 4, y / 4, 8, 21) + 0.4f * TileNoise(x / 2, y / 2, 16, 22);
        float streak = TileNoise((x + y) / 8, (x - y) / 8 + 16, 4, 23); // soft diagonal frost
        Colour ice = Mix(Col(0x8CC4EC), Col(0xC4E8FF), grain);
        return Mix(ice, Col(0xE8F6FF), 0.35f * streak * streak);
    });
    return Resolve(c);
}

// An unlit ledge: a dark, warm stone slab with a bevelled rim and a dull crystal waiting to be lit,
// clearly apart from the bright ice it turns into.
Image UnlitLedge() {
    Canvas c = MakeCanvas(32, 32);
    Bevel(c, 0, 0, 32, 32, 3, Col(0x5A4232));
    Box(c, 3, 3, 29, 29,
        [](float x, float y) { return Mix(Col(0x4E382A), Col(0x5E4636), TileNoise(x / 3, y / 3, 11, 24)); });
    Poly(c, {{16, 9}, {21, 16}, {16, 23}, {11, 16}},
         [](float x, float) { return x < 16 ? Col(0x6A7A8A) : Col(0x48566A); });
    return Resolve(c);
}

Image Spikes(bool red) {
    Canvas c = MakeCanvas(32, 32);
    Colour steel = Col(0xC8D2E6), tip = red ? Col(0xFF4040) : Col(0xFFFFFF);
    int n = red ? 4 : 3;
    float w = 28.0f / static_cast<float>(n);
    for (int i = 0; i < n; ++i) {
        float x0 = 2 + w * static_cast<float>(i), xm = x0 + w / 2, x1 = x0 + w;
        float top = red ? 9.0f : 5.0f;
        Poly(c, {{x0, 28}, {xm, top}, {x1, 28}}, [=](float x, float y) {
            Colour s = x < xm ? Mix(steel, Col(0xFFFFFF), 0.4f) : Scale(steel, 0.7f);
            return y < top + 6 ? Mix(s, tip, 0.8f) : s;
        });
    }
    Bevel(c, 1, 27, 31, 31, 1.0f, Col(0x7A8098));
    Outline(c, 1.0f, Ink());
    return Resolve(c);
}

// A soap-bubble shield: a thin ring broken into arcs with a short highlight on its rim, clear inside so
// that, drawn three times as large around the player, the player shows through and spikes behind it
// show between the arcs. A dark rim keeps the ring visible over bright ice.
Image Shield() {
    Canvas c = MakeCanvas(32, 32);
    float cx = 16, cy = 16, r = 14.2f;
    auto onRing = [=](float x, float y, float inner, float outer) {
        float d = std::hypot(x - cx, y - cy);
        float a = std::atan2(y - cy, x - cx);
        bool gap = std::fmod(a + 2 * Pi + 0.3f, Pi / 3) < 0.22f; // six narrow gaps
        return d <= outer && d >= inner && !gap;
    };
    Fill(
        c, 0, 0, 32, 32, [=](float x, float y) { return onRing(x, y, r - 2.2f, r); }, Flat(Ink()));
    Fill(
        c, 0, 0, 32, 32, [=](float x, float y) { return onRing(x, y, r - 1.6f, r - 0.5f); },
        [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx);
            float t = 0.5f + 0.5f * std::sin(a * 2 + 1.0f);
            return Mix(Col(0x70E8FF), Col(0xF080FF), t);
        });
    Fill(
        c, 0, 0, 32, 32,
        [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx);
            return onRing(x, y, r - 1.6f, r - 0.5f) && a < -1.9f && a > -2.7f;
        },
        Flat(Col(0xFFFFFF)));
    Sparkle(c, 26.5f, 7, 2.4f, Col(0xFFFFFF));
    return Resolve(c);
}

Image TimeBonus() {
    Canvas c = MakeCanvas(32, 32);
    float cx = 16, cy = 19, r = 10;
    Box(c, 14, 4, 18, 8, Flat(Col(0xFFD040)));
    Box(c, 12, 3, 20, 5, Flat(Col(0xFFE080)));
    Line(c, 24, 8, 26.5f, 10.5f, 2.2f, Flat(Col(0xFFD040)));
    Disc(c, cx, cy, r, Ball(cx, cy, r, Col(0x40D060)));
    Disc(c, cx, cy, r - 2.5f, Flat(Snow()));
    for (int k = 0; k < 12; ++k) {
        float a = static_cast<float>(k) * Pi / 6;
        Disc(c, cx + std::cos(a) * (r - 4), cy + std::sin(a) * (r - 4), k % 3 == 0 ? 0.9f : 0.5f,
             Flat(Col(0x2A6040)));
    }
    Line(c, cx, cy, cx, cy - 5.5f, 1.4f, Flat(Ink()));
    Line(c, cx, cy, cx + 4, cy + 1.5f, 1.4f, Flat(Col(0xE03030)));
    Disc(c, cx, cy, 1.2f, Flat(Ink()));
    Outline(c, 1.0f, Ink());
    // "+" badge: more time.
    Disc(c, 25, 25, 4.2f, Ball(25, 25, 4.2f, Col(0x30E050)));
    Box(c, 22.8f, 24.3f, 27.2f, 25.7f, Flat(Col(0xFFFFFF)));
    Box(c, 24.3f, 22.8f, 25.7f, 27.2f, Flat(Col(0xFFFFFF)));
    return Resolve(c);
}

} // namespace

Image TileSheet() {
    Image sheet = MakeImage(320, 320);
    for (int k = 0; k < 6; ++k) { // standing: a bouncy breath, swaying feeler, hands that bob along
        float ph = static_cast<float>(k) / 6 * 2 * Pi;
        Pose p;
        p.squash = 0.9f * std::sin(ph);
        p.bob = 1.1f * std::sin(ph);
        p.sway = 2.6f * std::sin(ph + 0.8f);
        p.armA = 0.8f * std::sin(ph + 1.5f);
        p.armB = -0.8f * std::sin(ph + 1.5f);
        PutFrame(sheet, k, 10, Player(p));
    }
    Pose blink;
    blink.blink = true;
    blink.squash = 0.4f;
    blink.bob = 0.4f;
    PutFrame(sheet, 6, 10, Player(blink));
    // Walking: two contact poses (feet wide apart) and two passing poses (one foot lifted high under the
    // body, the body up), hands swinging against the feet and the feeler trailing.
    struct Step {
        float front, back, liftFront, liftBack, bob;
    };
    const Step steps[4] = {{5.0f, -5.0f, 0, 0, 0.8f},
                           {0.5f, -1.0f, 0, 4.0f, -1.2f},
                           {-4.5f, 5.5f, 0, 0, 0.8f},
                           {0.5f, -1.0f, 4.0f, 0, -1.2f}};
    for (int k = 0; k < 4; ++k) {
        Pose p;
        p.footA = steps[k].front;
        p.footB = steps[k].back;
        p.liftA = steps[k].liftFront;
        p.liftB = steps[k].liftBack;
        p.bob = steps[k].bob;
        p.lean = 1.0f;
        p.armA = -0.7f * steps[k].front;
        p.armB = -0.7f * steps[k].back;
        p.sway = k % 2 == 0 ? -3.0f : -1.8f;
        PutFrame(sheet, 10 + k, 10, Player(p));
    }
    PutFrame(sheet, 14, 10, Glimmet(0, Col(0xFFC820), 23, 12));
    PutFrame(sheet, 15, 10, Glimmet(1, Col(0x40E0FF), 10, 10));
    PutFrame(sheet, 16, 10, Glimmet(2, Col(0xFF50C8), 21, 13));
    PutFrame(sheet, 17, 10, Glimmet(3, Col(0x40E080), 9, 13));
    PutFrame(sheet, 20, 10, IceWall());
    PutFrame(sheet, 21, 10, UnlitLedge());
    PutFrame(sheet, 30, 10, Spikes(false));
    PutFrame(sheet, 31, 10, Shield());
    PutFrame(sheet, 32, 10, Spikes(true));
    PutFrame(sheet, 33, 10, TimeBonus());
    return sheet;
}

void PutFrame(Image& strip, int k, int across, const Image& frame) {
    Blit(strip, frame, (k % across) * frame.w, (k / across) * frame.h);
}

} // namespace glimmet::tools
