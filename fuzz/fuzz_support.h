#pragma once
// What every fuzz target shares: the program's headless test mode, one scratch folder per process as
// the current folder, and the fuzzed bytes as text or as a file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace glimmet::fuzz {

// Dummy video and audio drivers, the virtual clock, the process end caught, and a fresh scratch folder
// as the current folder (removed when the process exits normally). Call once, first.
void StartHeadless();
const std::string& ScratchFolder();

std::string InputText(const uint8_t* data, size_t size); // one character per byte
void WriteInput(const std::string& name, const uint8_t* data, size_t size);

// Reports a broken promise of the code under test with the input's context, and aborts so that
// libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

} // namespace glimmet::fuzz
