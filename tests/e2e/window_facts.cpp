// What a window shows, read from the X server as a screenshot would: its size, and the rectangle that
// holds every pixel that is not black (a picture shown between black bars is that rectangle).
//
// Usage: window_facts WINDOW   the window id in decimal, as xdotool prints it, on the display named by
// DISPLAY. Prints "WIDTH HEIGHT X Y W H" (X Y W H all 0 when every pixel is black). Exits 1 when the
// window cannot be read.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: window_facts WINDOW\n");
        return 2;
    }
    Window window = std::strtoul(argv[1], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window_facts: cannot open the display\n");
        return 1;
    }
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "window_facts: no window %lu\n", window);
        XCloseDisplay(display);
        return 1;
    }
    const int width = attributes.width, height = attributes.height;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        std::fprintf(stderr, "window_facts: the window cannot be read\n");
        XCloseDisplay(display);
        return 1;
    }
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            if ((XGetPixel(image, x, y) & 0xFFFFFFul) == 0) continue;
            if (x < left) left = x;
            if (x > right) right = x;
            if (y < top) top = y;
            if (y > bottom) bottom = y;
        }
    XDestroyImage(image);
    XCloseDisplay(display);
    if (right < 0)
        std::printf("%d %d 0 0 0 0\n", width, height);
    else
        std::printf("%d %d %d %d %d %d\n", width, height, left, top, right - left + 1, bottom - top + 1);
    return 0;
}
