// A music pattern file: any bytes load as a song without harm, and the song plays its first bars with
// the lines it picked (without a device, nothing is heard). The first two bytes choose the song's seed.
#include <cmath>

#include "audio/music.h"
#include "audio/patterns.h"
#include "fuzz_support.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    test::MakeFolder("music");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    fuzz::WriteInput("music/song.ini", data + 2, size - 2);
    InitializeMusic();
    StartSong("song", data[0] * 256 + data[1], 60);
    // Two bars of 64 steps, one step a frame at most.
    for (int frame = 0; frame < 130; frame++) {
        AdvanceClock(StepMs + 1);
        MusicStep();
    }
    for (float value : StepGrid)
        if (!std::isfinite(value) || value < 0) fuzz::Fail("a step holds no playable value");
    StopSong();
    return 0;
}
