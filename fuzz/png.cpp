// The PNG loader: any bytes load as a picture or as the empty picture without harm, a picture holds
// exactly its width times height pixels, and cutting it into frames stays inside it. libpng itself is
// not instrumented; the seeds carry real pictures and hand-made headers of extreme sizes.
#include "fuzz_support.h"
#include "platform/image.h"
#include "platform/pixmap.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("picture.png", data, size);
    Pixmap picture = LoadPixmap("picture.png");
    if (PixmapEmpty(picture) != (picture.width == 0 && picture.height == 0))
        fuzz::Fail("an empty picture has a size, or a picture none");
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height))
        fuzz::Fail("a picture's pixels do not match its size");
    ReadPixel(picture, picture.width - 1, picture.height - 1);
    int strip = LoadAnimImage("picture.png", 3, 2, 1, 4, 0);
    if (strip != 0 && ImageFrames(strip) > 4) fuzz::Fail("a strip holds more frames than asked");
    FreeImage(strip);
    return 0;
}
