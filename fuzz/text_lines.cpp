// The text line reader: any bytes read as lines without harm, no line holds LF, CR or NUL, and the
// lines written back with the program's own writer read back as the same lines.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("lines.txt", data, size);
    auto lines = ReadTextLines("lines.txt");
    if (!lines || lines->empty()) fuzz::Fail("a file that exists reads as no lines");
    for (const std::string& line : *lines)
        if (line.find_first_of(std::string("\n\r\0", 3)) != std::string::npos)
            fuzz::Fail("a line holds LF, CR or NUL");
    if (!WriteTextFile("lines.txt", *lines)) fuzz::Fail("the lines could not be written back");
    if (ReadTextLines("lines.txt") != lines) fuzz::Fail("written lines read back otherwise");
    return 0;
}
