// What a window shows, read from the X server as a screenshot would.
//
// Usage, WINDOW being the window id in decimal as xdotool prints it, on the display named by DISPLAY:
//   window_facts WINDOW            prints "WIDTH HEIGHT X Y W H": the window's size and the rectangle that
//                                  holds every pixel that is not black (a picture shown between black bars
//                                  is that rectangle; X Y W H all 0 when every pixel is black)
//   window_facts WINDOW FILE.png   saves what the window shows as a PNG picture
//   window_facts WINDOW X Y W H    prints a checksum of that rectangle's pixels, which changes when any of
//                                  them does (a text such as a clock, watched from outside)
// Exits 1 when the window cannot be read or the picture not written.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/pixmap.h"

namespace {

struct Shown {
    int left = 0, top = 0, width = 0, height = 0; // the part read, in the window
    XImage* image = nullptr;
};

// The window's picture, or the part of it inside the rectangle when width > 0; image null after a
// message when it cannot be read.
Shown ReadWindow(Display* display, Window window, int left, int top, int width, int height) {
    Shown shown;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "window_facts: no window %lu\n", window);
        return shown;
    }
    shown.width = attributes.width;
    shown.height = attributes.height;
    if (width > 0) {
        shown.left = std::clamp(left, 0, attributes.width);
        shown.top = std::clamp(top, 0, attributes.height);
        shown.width = std::min(left + width, attributes.width) - shown.left;
        shown.height = std::min(top + height, attributes.height) - shown.top;
    }
    if (shown.width <= 0 || shown.height <= 0) {
        std::fprintf(stderr, "window_facts: the rectangle is outside the window\n");
        return shown;
    }
    shown.image = XGetImage(display, window, shown.left, shown.top, static_cast<unsigned>(shown.width),
                            static_cast<unsigned>(shown.height), AllPlanes, ZPixmap);
    if (shown.image == nullptr) std::fprintf(stderr, "window_facts: the window cannot be read\n");
    return shown;
}

uint32_t Rgb(const Shown& shown, int x, int y) {
    return static_cast<uint32_t>(XGetPixel(shown.image, x, y) & 0xFFFFFFul);
}

void PrintPictureBox(const Shown& shown) {
    int left = shown.width, top = shown.height, right = -1, bottom = -1;
    for (int y = 0; y < shown.height; y++)
        for (int x = 0; x < shown.width; x++) {
            if (Rgb(shown, x, y) == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    if (right < 0)
        std::printf("%d %d 0 0 0 0\n", shown.width, shown.height);
    else
        std::printf("%d %d %d %d %d %d\n", shown.width, shown.height, left, top, right - left + 1,
                    bottom - top + 1);
}

bool SavePicture(const Shown& shown, const char* file) {
    glimmet::Pixmap picture = glimmet::CreatePixmap(shown.width, shown.height);
    for (int y = 0; y < shown.height; y++)
        for (int x = 0; x < shown.width; x++)
            glimmet::WritePixel(picture, x, y, 0xFF000000u | Rgb(shown, x, y));
    if (glimmet::SavePixmapPng(picture, file, 1)) return true;
    std::fprintf(stderr, "window_facts: cannot write %s\n", file);
    return false;
}

// FNV-1a over the pixels read.
void PrintChecksum(const Shown& shown) {
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < shown.height; y++)
        for (int x = 0; x < shown.width; x++) {
            uint32_t pixel = Rgb(shown, x, y);
            for (int byte = 0; byte < 3; byte++)
                hash = (hash ^ ((pixel >> (8 * byte)) & 255)) * 1099511628211ull;
        }
    std::printf("%016llx\n", static_cast<unsigned long long>(hash));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3 && argc != 6) {
        std::fprintf(stderr, "usage: window_facts WINDOW [FILE.png | X Y W H]\n");
        return 2;
    }
    Window window = std::strtoul(argv[1], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_facts: cannot open the display\n");
        return 1;
    }
    Shown shown = argc == 6 ? ReadWindow(display, window, std::atoi(argv[2]), std::atoi(argv[3]),
                                         std::atoi(argv[4]), std::atoi(argv[5]))
                            : ReadWindow(display, window, 0, 0, 0, 0);
    bool ok = shown.image != nullptr;
    if (ok && argc == 2) PrintPictureBox(shown);
    if (ok && argc == 3) ok = SavePicture(shown, argv[2]);
    if (ok && argc == 6) PrintChecksum(shown);
    if (shown.image != nullptr) XDestroyImage(shown.image);
    XCloseDisplay(display);
    return ok ? 0 : 1;
}
