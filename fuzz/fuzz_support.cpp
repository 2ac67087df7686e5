#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/clock.h"
#include "platform/process.h"
#include "support/temp_dir.h"

namespace glimmet::fuzz {

namespace {

std::unique_ptr<test::TempDir> Scratch; // destroyed at exit, which removes the folder

} // namespace

void StartHeadless() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    UseVirtualClock(true);
    CatchProcessEnd(true);
    // The program syncs every file it saves; in memory that costs nothing, so the fuzzing runs faster.
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) setenv("TMPDIR", "/dev/shm", 1);
    Scratch = std::make_unique<test::TempDir>();
}

const std::string& ScratchFolder() {
    return Scratch->path();
}

std::string InputText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

void WriteInput(const std::string& name, const uint8_t* data, size_t size) {
    test::WriteBytes(name, InputText(data, size));
}

void Fail(const std::string& what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
    std::abort();
}

} // namespace glimmet::fuzz
