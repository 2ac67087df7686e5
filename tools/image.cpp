/*
 * Holds the tools' in-memory pictures and their PNG files. Pixel access goes through PixelAt and
 * PutPixel, which ignore anything outside the picture, so the blits may overhang their target.
 * WritePng and ReadPng go through the game's pixmap codec. WritePngAs instead packs each pixel
 * into libpng sample rows for the chosen layout, collecting palette entries as it goes. It hands
 * the finished PngPlan to WritePlannedPng and, only after that file is closed, may reopen it to
 * splice in an iCCP chunk.
 */
#include "image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <zlib.h>

namespace glimmet::tools {

// Negative sizes become 0, so px always holds exactly w*h entries; the product is taken in size_t
// so a large picture cannot overflow int.
Image MakeImage(int w, int h) {
    Image img;
    img.w = std::max(w, 0);
    img.h = std::max(h, 0);
    img.px.assign(static_cast<size_t>(img.w) * img.h, 0);
    return img;
}

uint32_t PixelAt(const Image& img, int x, int y) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return 0;
    return img.px[static_cast<size_t>(y) * img.w + x];
}

void PutPixel(Image& img, int x, int y, uint32_t rgb) {
    if (x < 0 || y < 0 || x >= img.w || y >= img.h) return;
    // Only the low 24 bits are kept, so 0xFF123456 is stored as 0x123456 and px never carries
    // alpha.
    img.px[static_cast<size_t>(y) * img.w + x] = rgb & 0xFFFFFF;
}

void Blit(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) PutPixel(dst, x + i, y + j, PixelAt(src, i, j));
}

void BlitMasked(Image& dst, const Image& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            uint32_t c = PixelAt(src, i, j);
            if (c != 0) PutPixel(dst, x + i, y + j, c);
        }
}

uint32_t Rgb(int r, int g, int b) {
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    // Each channel is clamped before packing, so Rgb(300, -5, 16) gives 0xFF0010 rather than
    // spilling into a neighbouring channel.
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

// The files go through the game's own PNG codec, so the tools and the game read pictures alike.
bool WritePng(const std::string& path, const Image& img, bool masked) {
    Pixmap out = CreatePixmap(img.w, img.h);
    if (PixmapEmpty(out)) return false;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            uint32_t c = PixelAt(img, x, y);
            WritePixel(out, x, y, Argb((masked && c == 0) ? 0 : 255, RedOf(c), GreenOf(c), BlueOf(c)));
        }
    return SavePixmapPng(out, path, 9);
}

namespace {

// Defaults describe 8-bit RGBA. rows points into the sample buffer owned by WritePngAs, which must
// outlive the write.
struct PngPlan {
    int bitDepth = 8;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<png_byte> paletteAlpha;
    std::vector<png_bytep> rows;
};

// libpng must not return from its error handler, so PngFail jumps back to the setjmp in
// WritePlannedPng; PngQuiet drops warnings.
void PngFail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void PngQuiet(png_structp, png_const_charp) {}

// The function that calls setjmp holds nothing with a destructor.
bool WritePlannedPng(std::FILE* file, int w, int h, PngPlan& plan, const PngForm& form) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    // If info is null, the || skips setjmp. A nonzero setjmp result means PngFail jumped here
    // mid-write, and the structs are freed before reporting failure.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), plan.bitDepth,
                 plan.colourType, plan.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The values are in libpng fixed point (times 100000): PNG_FP_1 is a gamma of 1.0, and 31270
    // below means a white x of 0.3127.
    if (form.gamma) png_set_gAMA_fixed(png, info, PNG_FP_1);
    if (form.chromaticity)
        png_set_cHRM_fixed(png, info, 31270, 32900, 70000, 25000, 15000, 70000, 10000, 5000);
    if (form.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (!plan.palette.empty())
        png_set_PLTE(png, info, plan.palette.data(), static_cast<int>(plan.palette.size()));
    if (!plan.paletteAlpha.empty())
        png_set_tRNS(png, info, plan.paletteAlpha.data(), static_cast<int>(plan.paletteAlpha.size()), nullptr);
    // The order is fixed: the header and colour chunks, then every row, then IEND.
    png_write_info(png, info);
    png_write_image(png, plan.rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

void PutBigEndian(std::string& out, uint32_t v) {
    // Writes the most significant byte first, as PNG lengths and CRCs require: 13 becomes 00 00 00
    // 0D.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// An iCCP chunk spliced in right after the header chunk, where colour chunks belong. libpng checks a
// profile it is given to write, so the chunk is put in by hand; its profile is a plausible header that
// claims a grey-to-RGB transform a reader must not apply.
bool AddIccChunk(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) return false;
    std::string bytes;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) bytes.append(buf, n);
    std::fclose(in);
    // 8 signature bytes, then IHDR's length, type, 13 data bytes and CRC, giving 33. PNG requires
    // IHDR to come first, so offset 33 is where the next chunk starts.
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    if (bytes.size() < afterHeader) return false;
    std::string profile(128, '\0');
    profile.replace(12, 4, "mntr");
    profile.replace(16, 4, "RGB ");
    profile.replace(20, 4, "XYZ ");
    profile.replace(36, 4, "acsp");
    std::string packed(compressBound(static_cast<uLong>(profile.size())), '\0');
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                 reinterpret_cast<const Bytef*>(profile.data()), static_cast<uLong>(profile.size())) != Z_OK)
        return false;
    packed.resize(packedSize);
    // The chunk data is a keyword, its null terminator, a zero compression-method byte and the
    // zlib stream. The length excludes the 4-byte type, hence the - 4, while the CRC covers the
    // type and the data.
    std::string body = std::string("iCCP") + "tag" + '\0' + '\0' + packed;
    std::string chunk;
    PutBigEndian(chunk, static_cast<uint32_t>(body.size() - 4));
    chunk += body;
    PutBigEndian(chunk, static_cast<uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
    bytes.insert(afterHeader, chunk);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok;
}

} // namespace

bool WritePngAs(const std::string& path, const Image& img, const PngForm& form) {
    if (img.w <= 0 || img.h <= 0) return false;
    PngPlan plan;
    plan.interlaced = form.interlaced;
    int channels = 4;
    switch (form.layout) {
    case PngLayout::Rgba8:
        break;
    case PngLayout::Rgb16:
        plan.bitDepth = 16, plan.colourType = PNG_COLOR_TYPE_RGB, channels = 3;
        break;
    case PngLayout::Rgba16:
        plan.bitDepth = 16;
        break;
    case PngLayout::Grey8:
        plan.colourType = PNG_COLOR_TYPE_GRAY, channels = 1;
        break;
    case PngLayout::GreyAlpha16:
        plan.bitDepth = 16, plan.colourType = PNG_COLOR_TYPE_GRAY_ALPHA, channels = 2;
        break;
    case PngLayout::Palette8:
        plan.colourType = PNG_COLOR_TYPE_PALETTE, channels = 1;
        break;
    }
    // bytesPerSample is 1 or 2. For example, a 32-pixel-wide Rgba16 row is 32 * 4 * 2 = 256 bytes.
    const size_t bytesPerSample = static_cast<size_t>(plan.bitDepth / 8);
    const size_t rowBytes = static_cast<size_t>(img.w) * static_cast<size_t>(channels) * bytesPerSample;
    std::vector<png_byte> data(rowBytes * static_cast<size_t>(img.h));
    std::vector<uint64_t> paletteKeys; // alpha, red, green, blue of each palette entry
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            size_t i = static_cast<size_t>(y) * static_cast<size_t>(img.w) + static_cast<size_t>(x);
            uint32_t c = img.px[i];
            // A drawn picture has an empty alpha, so it is written fully opaque.
            int a = img.alpha.empty() ? 255 : img.alpha[i];
            int samples[4] = {RedOf(c), GreenOf(c), BlueOf(c), a};
            // For the grey layouts, the red value serves as grey and the second sample becomes
            // alpha; Grey8 writes only the first.
            if (channels == 1 || channels == 2) samples[1] = a;
            png_byte* out = &data[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * channels * bytesPerSample];
            if (form.layout == PngLayout::Palette8) {
                // Alpha sits above the 24-bit colour, so the same colour at two alphas takes two
                // entries. The linear search numbers entries in order of first appearance. A 257th
                // distinct key fails here, before any file is opened.
                uint64_t key = (static_cast<uint64_t>(a) << 24) | c;
                auto at = std::find(paletteKeys.begin(), paletteKeys.end(), key);
                if (at == paletteKeys.end()) {
                    if (paletteKeys.size() == 256) return false;
                    paletteKeys.push_back(key);
                    at = paletteKeys.end() - 1;
                }
                out[0] = static_cast<png_byte>(at - paletteKeys.begin());
                continue;
            }
            for (int k = 0; k < channels; ++k) {
                if (bytesPerSample == 1) {
                    out[k] = static_cast<png_byte>(samples[k]);
                } else {
                    // 16-bit samples are big-endian: the 8-bit value becomes the high byte, so
                    // 0x80 is written as 0x80C3.
                    out[2 * k] = static_cast<png_byte>(samples[k]);
                    out[2 * k + 1] = 0xC3;
                }
            }
        }
    bool anyAlpha = false;
    for (uint64_t key : paletteKeys) {
        plan.palette.push_back(png_color{static_cast<png_byte>(RedOf(static_cast<uint32_t>(key))),
                                         static_cast<png_byte>(GreenOf(static_cast<uint32_t>(key))),
                                         static_cast<png_byte>(BlueOf(static_cast<uint32_t>(key)))});
        plan.paletteAlpha.push_back(static_cast<png_byte>(key >> 24));
        anyAlpha = anyAlpha || (key >> 24) != 255;
    }
    // A tRNS chunk is written only when some entry is not fully opaque.
    if (!anyAlpha) plan.paletteAlpha.clear();
    for (int y = 0; y < img.h; ++y) plan.rows.push_back(&data[static_cast<size_t>(y) * rowBytes]);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = WritePlannedPng(file, img.w, img.h, plan, form);
    ok = std::fclose(file) == 0 && ok;
    // The chunk is spliced into the closed file by reading it back and rewriting it whole.
    if (ok && form.icc) ok = AddIccChunk(path);
    return ok;
}

bool ReadPng(const std::string& path, Image& img) {
    // The image is cleared first, so every failure path leaves it empty.
    img = Image{};
    Pixmap in = LoadPixmap(path);
    if (PixmapEmpty(in)) return false;
    img = MakeImage(in.width, in.height);
    img.alpha.assign(img.px.size(), 255);
    // Pixmap pixels are taken in the same row-major order as px; each is split into a 24-bit
    // colour and a separate alpha byte.
    for (size_t i = 0; i < in.pixels.size(); ++i) {
        img.px[i] = in.pixels[i] & 0xFFFFFF;
        img.alpha[i] = static_cast<uint8_t>(AlphaOf(in.pixels[i]));
    }
    return true;
}

} // namespace glimmet::tools
