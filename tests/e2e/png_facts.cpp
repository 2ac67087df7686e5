// What an end-to-end test needs to know about a PNG file, read with the game's own PNG reader:
//   png_facts PICTURE            prints "WIDTH HEIGHT COLOURS" (COLOURS: distinct RGB values, at most 1000)
//   png_facts PICTURE OTHER      prints the number of pixels whose RGB differs between the two pictures
//                                (every pixel when their sizes differ)
// Exits 1 when a file is missing or not a readable PNG.

#include <cstdint>
#include <cstdio>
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
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: png_facts PICTURE [OTHER]\n");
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
    size_t differing = picture.pixels.size();
    if (picture.width == other.width && picture.height == other.height) {
        differing = 0;
        for (size_t i = 0; i < picture.pixels.size(); i++)
            if ((picture.pixels[i] & Rgb) != (other.pixels[i] & Rgb)) differing++;
    }
    std::printf("%zu\n", differing);
    return 0;
}
