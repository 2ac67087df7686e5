// Fields and lenient numbers: any text, separator and index take apart without harm; a number the
// program writes reads back as itself. Layout: index byte, separator length byte, separator, text; the
// last eight bytes are also the number written and read back.
#include <cstring>
#include <string>

#include "base/fields.h"
#include "fuzz_support.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::InputText(data, size);
    // Field indexes in the program's formats stay below 64; the byte also asks past that and below 1.
    int index = size > 0 ? static_cast<signed char>(data[0]) : 1;
    size_t separatorLength = size > 1 ? data[1] % 16 : 0;
    std::string rest = size > 2 ? input.substr(2) : "";
    std::string separator = rest.substr(0, separatorLength);
    std::string text = rest.substr(separator.size());

    Field(text, separator, index);
    Field(text, "|", index);
    int32_t number = ReadInt(text);
    int64_t wide = ReadInt64(text);
    if (AbsInt(number) < 0 || AbsInt64(wide) < 0) fuzz::Fail("an absolute value is negative");
    Mid(text, index, static_cast<int>(separatorLength) - 4);
    Left(text, index);
    Right(text, index);
    UpperCase(text);
    PadNumber(wide, index);

    if (size >= 8) {
        int64_t value;
        std::memcpy(&value, data + size - 8, 8);
        if (ReadInt64(std::to_string(value)) != value) fuzz::Fail("a written number reads back otherwise");
        if (ReadInt(std::to_string(static_cast<int32_t>(value))) != static_cast<int32_t>(value))
            fuzz::Fail("a written 32-bit number reads back otherwise");
    }
    return 0;
}
