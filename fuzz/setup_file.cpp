// Setup.ini as the reader sees it: any bytes load without harm, and what the program then saves reads
// back to the very same settings and bindings.
#include <array>

#include "app/setup_file.h"
#include "base/state.h"
#include "fuzz_support.h"
#include "input/controls.h"

using namespace glimmet;

namespace {

void LoadFresh() {
    SetDefaultSettings();
    SetDefaultBindings();
    LoadSetup();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    // A fixed driver list, so that every run reads the same; the settings are saved into this folder.
    AudioDriverNames = {"pulseaudio", "alsa", "disk", "dummy"};
    FilesFolder = fuzz::ScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("Setup.ini", data, size);
    LoadFresh();
    const std::array<int, 100> settings = Setting;
    const std::array<int, 101> bindings = KeyBind;
    SaveSetup();
    LoadFresh();
    if (Setting != settings) fuzz::Fail("the saved Setup.ini reads back to other settings");
    if (KeyBind != bindings) fuzz::Fail("the saved Setup.ini reads back to other bindings");
    return 0;
}
