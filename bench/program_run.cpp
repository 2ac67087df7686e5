// The whole program run in this process on the platform's virtual clock: every wait the program makes
// (the loading floor of 2.5 s, the engine test's pause and paced frames, the frame pacing, the farewell
// screen's waits) costs no real time, while all of its work (files read, fonts rasterised, pictures
// and sounds loaded, frames drawn and presented) costs what it costs. Two measures:
//
//   startup: start-up to the first title frame, waits excluded. RunProgram in the current folder (a
//     copy of the run folder) with Escape held from the start, so the title screen leaves after its
//     first frame; the way out (CloseProgram: Setup.ini and nuscores.dat written, the farewell frame,
//     display and audio closed), timed alone on an open display, is taken off. On the virtual clock
//     the engine test would run all 40 of its batches, so a virtual cost of 0.05 ms a drawn image
//     ends it after its two smallest ones, as on a slow machine: 30 intro frames and 20 frames of 501
//     and 1001 sprites are drawn for real. The median of several runs. Beside it, the engine test alone
//     (the same two batches) on a display opened as the program opens it: the share of the start-up
//     that the test's own 50 frames cost, whatever the loading costs.
//   game: peak resident memory (VmHWM) of one whole game: start, title, Return, a game left alone
//     until its clock runs out, the name confirmed with a click, the title, Escape, the farewell
//     screen, a key. The record must be in the score list afterwards, or the figure is not printed.
//
// Run from a copy of build/run (Setup.ini and nuscores.dat are deleted before each run; a Setup.ini
// that names the back-end is written). The software back-end runs in a window when DISPLAY is set.
// Usage: program_run startup|game software|opengl|opengles2 [RUNS]
// Prints human lines and one line "BENCH name value" per figure.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/shutdown.h"
#include "base/state.h"
#include "display/engine_test.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "platform/process.h"
#include "scores/score_file.h"

#include "support.h"

namespace {

using namespace glimmet;
using namespace glimmet::bench;

constexpr double EngineTestImageCost = 0.05; // ms of virtual clock a drawn image: two batches only

// The Setup.ini engine name of a back-end.
const char* EngineName(const std::string& driver) {
    return driver == "opengl" ? "OpenGL" : driver == "opengles2" ? "DX9" : "DX7";
}

// A first start on this back-end: no scores, no earlier settings but the back-end and the window.
void FreshRunFolder(const std::string& start, const std::string& driver) {
    ChangeDir(start);
    DeleteFile("Files/291/nuscores.dat");
    DeleteFile("Files/291/crash.dat");
    WriteTextFile("Files/Setup.ini",
                  {"[Graphics]", "Fullscreen = False", std::string("GFX Engine = ") + EngineName(driver),
                   "Width=800", "Height=600"});
    ResetInput();
    ClearScript();
}

// Real milliseconds of end() until the process would end (the end is caught); input cleared after.
double MsUntilProcessEnd(void (*end)()) {
    double started = NowMs();
    try {
        end();
    } catch (const ProcessEnded&) {}
    double ms = NowMs() - started;
    ResetInput();
    ClearScript();
    return ms;
}

// Real milliseconds of RunProgram until the process would end.
double RunProgramMs() {
    SetImageDrawCost(EngineTestImageCost);
    return MsUntilProcessEnd(RunProgram);
}

// Real milliseconds of CloseProgram on a display opened as the program opens it, with Escape held as
// when the title screen is left.
double WayOutMs(const std::string& start, const std::string& driver) {
    OpenGameDisplay(BackendOf(driver));
    PressKey(KeyEscape, AtOnce());
    PollInput();
    double ms = MsUntilProcessEnd(CloseProgram);
    FilesFolder.clear();
    ChangeDir(start);
    return ms;
}

// Real milliseconds of the engine test alone, cut to its two smallest batches as in a start-up, on a
// display opened as the program opens it: the share of the start-up that its frames cost.
double EngineTestMs(const std::string& start, const std::string& driver) {
    OpenGameDisplay(BackendOf(driver));
    SetImageDrawCost(EngineTestImageCost);
    double started = NowMs();
    EngineTest(60, 2);
    double ms = NowMs() - started;
    SetImageDrawCost(0);
    CloseDisplay();
    FilesFolder.clear();
    ChangeDir(start);
    return ms;
}

int StartUp(const std::string& driver, int runs) {
    const std::string start = CurrentDir();
    std::vector<double> whole, out, test;
    for (int run = 0; run <= runs; run++) { // the first run warms the caches and is not counted
        FreshRunFolder(start, driver);
        PressKey(KeyEscape, AtOnce());
        double ms = RunProgramMs();
        FreshRunFolder(start, driver);
        double way = WayOutMs(start, driver);
        FreshRunFolder(start, driver);
        double engineTest = EngineTestMs(start, driver);
        if (run == 0) continue;
        whole.push_back(ms);
        out.push_back(way);
        test.push_back(engineTest);
    }
    ChangeDir(start);
    double startUp = Median(whole) - Median(out);
    std::printf("%s: start-up to the first title frame, waits excluded: %.0f ms (whole run %.0f ms, "
                "way out %.0f ms; median of %d)\n",
                driver.c_str(), startUp, Median(whole), Median(out), runs);
    std::printf("BENCH %s.startup_ms %.1f\n", driver.c_str(), startUp);
    std::printf("%s: of it, the engine test's 50 frames alone: %.0f ms (median of %d)\n", driver.c_str(),
                Median(test), runs);
    std::printf("BENCH %s.startup_engine_test_ms %.1f\n", driver.c_str(), Median(test));
    return 0;
}

// Kilobytes of the process's peak resident memory, or 0 when it cannot be read.
long PeakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// Clicks (mouse button 1) from `from` to `to` ms after `start`, one every two seconds: whichever comes
// once the game has ended confirms the name; in the game and on the title screen a click does nothing.
void ClickNameConfirms(int start, int from, int to) {
    for (int t = from; t <= to; t += 2000) {
        PressMouse(1, AtTime(start + t));
        ReleaseMouse(1, AtTime(start + t + 300));
    }
}

int WholeGame(const std::string& driver) {
    const std::string start = CurrentDir();
    FreshRunFolder(start, driver);
    // Times on the virtual clock from the start: the title shows from 2.5 s; the game starts at 4 s
    // and its 90 s of clock end about 5 s later than 90 s after that (the view slides in first).
    int t0 = Millis();
    PressKey(KeyReturn, AtTime(t0 + 4000));
    ReleaseKey(KeyReturn, AtTime(t0 + 4300));
    ClickNameConfirms(t0, 100000, 110000);
    PressKey(KeyEscape, AtTime(t0 + 115000));
    ReleaseKey(KeyEscape, AtTime(t0 + 115300));
    PressKey(KeySpace, AtTime(t0 + 118000));
    double ms = RunProgramMs();
    ChangeDir(start);
    bool played = ScoreList.size() == 1 && ScoreList[0].Quit == 0;
    if (!played) {
        std::printf("%s: the scripted game did not end on its clock within the script (%zu records)\n",
                    driver.c_str(), ScoreList.size());
        return 1;
    }
    double mib = static_cast<double>(PeakResidentKb()) / 1024.0;
    std::printf("%s: peak resident memory of a whole game: %.1f MiB (score %ld; %.0f s real time)\n",
                driver.c_str(), mib, static_cast<long>(ScoreList[0].Score), ms / 1000);
    std::printf("BENCH %s.peak_rss_mib %.1f\n", driver.c_str(), mib);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: program_run startup|game software|opengl|opengles2 [RUNS]\n");
        return 2;
    }
    const std::string what = argv[1], driver = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* x = std::getenv("DISPLAY");
    if (x == nullptr || *x == '\0') {
        if (driver != "software") {
            std::printf("%s: not available here (no DISPLAY)\n", driver.c_str());
            return 0;
        }
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    UseVirtualClock(true);
    CatchProcessEnd(true);
    if (what == "startup") return StartUp(driver, runs);
    if (what == "game") return WholeGame(driver);
    std::fprintf(stderr, "unknown measure %s\n", what.c_str());
    return 2;
}
