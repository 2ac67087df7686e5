// PNG files through libpng's full interface. Reading turns any PNG (palette, grey, 16-bit, interlaced,
// with or without transparency) into 8-bit RGBA holding the samples the file stores: no colour
// management, whatever gamma, chromaticity, sRGB or ICC chunks say, and 16-bit samples keep their high
// byte. The level is matched on stored colour values, so a tag in the file must not change a cell.
// (libpng's simplified interface converts from the file's gamma to sRGB and takes 16-bit samples as
// linear light, which is why it is not used.) Writing sets the zlib level. Errors come back through
// setjmp, so the functions that call setjmp hold nothing with a destructor.
#include "platform/pixmap.h"

#include <csetjmp>
#include <cstdio>
#include <png.h>

#include "platform/files.h"

namespace glimmet {

namespace {

// Larger pictures are refused rather than allocated: no picture of ours comes near this.
constexpr long long MaxPixels = 64LL * 1024 * 1024;

void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngWarning(png_structp, png_const_charp) {}

// Writes prepared RGBA rows. Only plain data lives in this frame, so the longjmp of an error is safe.
bool WritePngRows(std::FILE* file, int width, int height, png_bytep* rows, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct PngReader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0, height = 0;
};

// Reads the header and asks libpng for 8-bit RGBA rows of the stored samples: palettes and low bit
// depths expanded, transparency chunks turned into alpha, grey copied to red, green and blue, opaque
// alpha added where the file has none, 16-bit samples cut to their high byte, interlacing undone. No
// gamma or colour conversion is asked for, so none happens. False on damage or an oversized picture.
bool ReadPngHeader(PngReader& r) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    r.width = png_get_image_width(r.png, r.info);
    r.height = png_get_image_height(r.png, r.info);
    if (r.width == 0 || r.height == 0 || static_cast<long long>(r.width) * r.height > MaxPixels) return false;
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == static_cast<size_t>(r.width) * 4;
}

bool ReadPngRows(PngReader& r, png_bytep* rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

} // namespace

Pixmap CreatePixmap(int width, int height) {
    Pixmap pixmap;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MaxPixels) return pixmap;
    pixmap.width = width;
    pixmap.height = height;
    pixmap.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    return pixmap;
}

Pixmap LoadPixmap(const std::string& file) {
    std::FILE* in = std::fopen(ReadablePath(file).c_str(), "rb");
    if (in == nullptr) return Pixmap{};
    PngReader reader;
    reader.file = in;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (reader.png != nullptr) reader.info = png_create_info_struct(reader.png);
    Pixmap pixmap;
    if (reader.info != nullptr && ReadPngHeader(reader)) {
        std::vector<png_byte> rgba(static_cast<size_t>(reader.width) * reader.height * 4);
        std::vector<png_bytep> rows(reader.height);
        for (size_t y = 0; y < rows.size(); y++) rows[y] = &rgba[y * reader.width * 4];
        if (ReadPngRows(reader, rows.data())) {
            pixmap = CreatePixmap(static_cast<int>(reader.width), static_cast<int>(reader.height));
            for (size_t i = 0; i < pixmap.pixels.size(); i++) {
                const png_byte* p = &rgba[i * 4];
                pixmap.pixels[i] = Argb(p[3], p[0], p[1], p[2]);
            }
        }
    }
    png_destroy_read_struct(reader.png != nullptr ? &reader.png : nullptr,
                            reader.info != nullptr ? &reader.info : nullptr, nullptr);
    std::fclose(in);
    return pixmap;
}

bool PixmapEmpty(const Pixmap& pixmap) {
    return pixmap.width <= 0 || pixmap.height <= 0;
}

uint32_t ReadPixel(const Pixmap& pixmap, int x, int y) {
    if (x < 0 || y < 0 || x >= pixmap.width || y >= pixmap.height) return 0;
    return pixmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(pixmap.width) + static_cast<size_t>(x)];
}

void WritePixel(Pixmap& pixmap, int x, int y, uint32_t argb) {
    if (x < 0 || y < 0 || x >= pixmap.width || y >= pixmap.height) return;
    pixmap.pixels[static_cast<size_t>(y) * static_cast<size_t>(pixmap.width) + static_cast<size_t>(x)] = argb;
}

Pixmap ShrinkPixmap(const Pixmap& pixmap, int factor) {
    if (factor < 2) return pixmap;
    Pixmap out = CreatePixmap(pixmap.width / factor, pixmap.height / factor);
    const int block = factor * factor;
    for (int y = 0; y < out.height; y++)
        for (int x = 0; x < out.width; x++) {
            int sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < block; k++) {
                uint32_t p = ReadPixel(pixmap, x * factor + k % factor, y * factor + k / factor);
                for (int channel = 0; channel < 4; channel++)
                    sum[channel] += static_cast<int>(p >> (8 * channel)) & 255;
            }
            uint32_t average = 0;
            for (int channel = 0; channel < 4; channel++)
                average |= static_cast<uint32_t>((sum[channel] + block / 2) / block) << (8 * channel);
            WritePixel(out, x, y, average);
        }
    return out;
}

bool SavePixmapPng(const Pixmap& pixmap, const std::string& file, int zlibLevel) {
    if (PixmapEmpty(pixmap)) return false;
    std::vector<png_byte> rgba(pixmap.pixels.size() * 4);
    for (size_t i = 0; i < pixmap.pixels.size(); i++) {
        uint32_t p = pixmap.pixels[i];
        rgba[i * 4 + 0] = static_cast<png_byte>(RedOf(p));
        rgba[i * 4 + 1] = static_cast<png_byte>(GreenOf(p));
        rgba[i * 4 + 2] = static_cast<png_byte>(BlueOf(p));
        rgba[i * 4 + 3] = static_cast<png_byte>(AlphaOf(p));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(pixmap.height));
    for (size_t y = 0; y < rows.size(); y++) rows[y] = &rgba[y * static_cast<size_t>(pixmap.width) * 4];

    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    int level = zlibLevel < 0 ? 0 : zlibLevel > 9 ? 9 : zlibLevel;
    bool written = WritePngRows(out, pixmap.width, pixmap.height, rows.data(), level);
    bool closed = std::fclose(out) == 0;
    if (!written || !closed) std::remove(file.c_str());
    return written && closed;
}

} // namespace glimmet
