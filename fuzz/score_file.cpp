// nuscores.dat as the reader sees it: any bytes load without harm, every record loaded is saved, and
// the saved file loads back to the same records and credentials.
#include <vector>

#include "fuzz_support.h"
#include "scores/score_file.h"
#include "scores/scramble.h"

using namespace glimmet;

namespace {

bool SameRecord(const Scores& a, const Scores& b) {
    return a.Score == b.Score && a.Timestamp == b.Timestamp && a.Badges == b.Badges && a.Name == b.Name &&
           a.Best == b.Best && a.Level == b.Level && a.GameMode == b.GameMode && a.GameFlags == b.GameFlags &&
           a.Quit == b.Quit;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    BuildDefaultKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WriteInput("nuscores.dat", data, size);
    InitializeScores();
    LoadScores();
    const std::vector<Scores> loaded = ScoreList;
    const std::string name = LoginName, password = LoginPassword;
    SaveScores();
    InitializeScores();
    LoadScores();
    if (ScoreList.size() != loaded.size()) fuzz::Fail("a record was lost between saving and loading");
    for (size_t i = 0; i < loaded.size(); i++)
        if (!SameRecord(ScoreList[i], loaded[i])) fuzz::Fail("a record changed between saving and loading");
    // A user name never holds the record separator: saving breaks that text up, as in record names.
    if (LoginPassword != password) fuzz::Fail("the password changed");
    if (name.find(BestSeparator) == std::string::npos && LoginName != name)
        fuzz::Fail("the user name changed");
    return 0;
}
