// What an end-to-end test needs to know about a PNG file, read with the game's own PNG reader:
//   png_facts PICTURE            prints "WIDTH HEIGHT COLOURS" (COLOURS: distinct RGB values, at most 1000)
//   png_facts PICTURE OTHER [X Y W H]
//                                prints the number of pixels whose RGB differs between the two pictures,
//                                only inside the rectangle when one is given (every pixel of the first
//                                picture when their sizes differ)
// Exits 1 when a file is missing or not a readable PNG.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/pixmap.h"

namespace {

constexpr uint32_t Rgb = 0x00FFFFFF;

bool Load(const char* file, glimmet::Pixmap& picture) {
    picture = glimmet::LoadPixmap(file);
    if (!glimmet::PixmapEmpty(picture)) return true;
    std::fprintf(stderr, "png_facts: %s is missing or not a readable PNG\n", file);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    using namespace glimmet;
    if (argc != 2 && argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: png_facts PICTURE [OTHER [X Y W H]]\n");
        return 2;
    }
    Pixmap picture;
    if (!Load(argv[1], picture)) return 1;
    if (argc == 2) {
        std::unordered_set<uint32_t> colours;
        for (uint32_t pixel : picture.pixels) {
            colours.insert(pixel & Rgb);
            if (colours.size() >= 1000) break;
        }
        std::printf("%d %d %zu\n", picture.width, picture.height, colours.size());
        return 0;
    }
    Pixmap other;
    if (!Load(argv[2], other)) return 1;
    int left = 0, top = 0, right = picture.width, bottom = picture.height;
    if (argc == 7) {
        left = std::max(0, std::atoi(argv[3]));
        top = std::max(0, std::atoi(argv[4]));
        right = std::min(picture.width, left + std::atoi(argv[5]));
        bottom = std::min(picture.height, top + std::atoi(argv[6]));
    }
    size_t differing = picture.pixels.size();
    if (picture.width == other.width && picture.height == other.height) {
        differing = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                if ((ReadPixel(picture, x, y) & Rgb) != (ReadPixel(other, x, y) & Rgb)) differing++;
    }
    std::printf("%zu\n", differing);
    return 0;
}
