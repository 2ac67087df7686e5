// Compares a rectangle of two PNG pictures pixel by pixel, read with the game's own PNG reader: for
// checks of one part of a screenshot while other parts of the screen animate.
//
// Usage: same_pixels A.png B.png X Y W H
// Exits 0 when the rectangle's pixels are the same in both, 1 when they differ (and prints the smallest
// rectangle holding every difference, as X Y W H), 2 when a picture cannot be read or does not hold
// the whole rectangle.

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/pixmap.h"

int main(int argc, char** argv) {
    using namespace glimmet;
    if (argc != 7) {
        std::fprintf(stderr, "usage: same_pixels A.png B.png X Y W H\n");
        return 2;
    }
    Pixmap a = LoadPixmap(argv[1]);
    Pixmap b = LoadPixmap(argv[2]);
    int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
    for (const Pixmap* p : {&a, &b})
        if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > p->width || y + h > p->height) {
            std::fprintf(stderr, "same_pixels: %s does not hold the rectangle\n",
                         p == &a ? argv[1] : argv[2]);
            return 2;
        }
    int left = x + w, top = y + h, right = -1, bottom = -1;
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            if (ReadPixel(a, col, row) != ReadPixel(b, col, row)) {
                left = std::min(left, col);
                right = std::max(right, col);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
    if (right < 0) return 0;
    std::printf("%d %d %d %d\n", left, top, right - left + 1, bottom - top + 1);
    return 1;
}
