// The WAV loader: any bytes load as a sound or as the empty sound without harm, and a sound is never
// longer than five minutes. SDL's reader and converter are not instrumented; the seeds carry real
// sounds and hand-made headers with extreme rates, channel counts and chunk sizes.
#include "fuzz_support.h"
#include "platform/audio.h"
#include "platform/mixer.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("sound.wav", data, size);
    int sound = LoadSound("sound.wav");
    if (sound < 0) fuzz::Fail("a sound handle is negative");
    if (SoundFrames(sound) > 5L * 60 * MixRate) fuzz::Fail("a sound is longer than five minutes");
    FreeSound(sound);
    return 0;
}
