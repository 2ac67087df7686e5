// The scrambler: any text unscrambles without harm under each key the program uses, and any text
// scrambled under any key unscrambles back to itself. The first byte chooses how much of the rest is
// a key of its own.
#include <string>

#include "fuzz_support.h"
#include "scores/scramble.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    BuildDefaultKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::InputText(data, size);
    Unscramble(input, "");
    Unscramble(input, LoginKey);
    if (input.empty()) return 0;
    size_t keyLength = static_cast<unsigned char>(input[0]) % 16;
    std::string key = input.substr(1, keyLength);
    std::string text = input.substr(1 + key.size());
    Unscramble(text, key);
    if (text.empty()) return 0; // nothing to unscramble: "XXX" by design
    const std::string hex = Scramble(text, key);
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) fuzz::Fail("a scrambled text is not hex");
    if (Unscramble(hex, key) != text) fuzz::Fail("a scrambled text does not unscramble to itself");
    return 0;
}
