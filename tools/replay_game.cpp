// Replays a game headless on the virtual clock with the game's own code: the level of Files/291 with
// the start cell given instead of the random one, player 1's controls held as a script says, and one
// line per frame after that frame's steps:
//   frame PlayerTX PlayerTY PlayerOX PlayerOY FallSpeed CamX CamY Clock Health GameScore
//
// Usage, from the folder that holds Files/: replay_game X Y SCRIPT [SHOT...]
// SCRIPT lines are "FROM TO CONTROLS": the comma-separated control numbers of player 1 (or nothing)
// held during frames FROM to TO inclusive; '#' starts a comment. The replay stops after the last frame
// the script names or when the game ends. Controls are pressed through their default keys.
//
// SHOT frame numbers ask for pictures: the game is then drawn for real, in a window when DISPLAY names
// an X server (at the resolution and with the back-end of Files/Setup.ini, so the mode must be one the
// screen offers), and the frame as shown after each listed frame is written to replay-FRAME.png in the
// current folder; a game that ends during the replay also leaves its end picture in replay-end.png.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/setup_file.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/pause_menu.h"
#include "display/screenshot.h"
#include "display/toolkit.h"
#include "game/game_loop.h"
#include "game/level.h"
#include "game/score_popups.h"
#include "input/controls.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/pixmap.h"

namespace glimmet::tools {
namespace {

struct ScriptLine {
    long from = 0;
    long to = 0;
    std::set<int> controls;
};

bool ReadScript(const std::string& file, std::vector<ScriptLine>& script) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        ScriptLine s;
        if (!(words >> s.from >> s.to)) continue;
        std::string list;
        words >> list;
        std::istringstream items(list);
        for (std::string item; std::getline(items, item, ',');)
            if (!item.empty()) s.controls.insert(std::atoi(item.c_str()));
        script.push_back(s);
    }
    return true;
}

std::set<int> HeldAt(const std::vector<ScriptLine>& script, long frame) {
    std::set<int> held;
    for (const ScriptLine& s : script)
        if (frame >= s.from && frame <= s.to) held.insert(s.controls.begin(), s.controls.end());
    return held;
}

// Presses and releases the keys bound to player 1's controls so that exactly `held` are down.
void HoldControls(const std::set<int>& held) {
    for (int control = 0; control < 20; ++control) {
        int code = KeyBind[static_cast<size_t>(BindSlot(control, 1))];
        if (code <= 0 || code > 255) continue;
        if (held.count(control) != 0)
            PressKey(code, AtOnce());
        else
            ReleaseKey(code, AtOnce());
    }
    PollInput();
}

// The display opened as the game opens it. Without pictures to take, drawing is logged but not
// rasterised and the setup file is not read, so every replay of a script runs the same way.
void OpenDisplayForReplay(bool pictures) {
    CreateTables();
    ChangeDir("Files");
    FilesFolder = CurrentDir();
    if (pictures) LoadSetup();
    EnterGameFolder();
    SkipRasterising(!pictures);
    SetImageDrawCost(0.05); // lets the engine test finish at once on the virtual clock
    ApplyGraphics();
    SetImageDrawCost(0);
    Setting[SettingFrameskip] = 0;
    SkipDraw = 0;
    LastFrameTime = Millis();
}

// The frame as the last present showed it, written to a PNG in the folder the replay started in.
void SavePicture(const std::string& folder, const std::string& name) {
    std::string file = folder + "/replay-" + name + ".png";
    if (!SavePixmapPng(GrabShownFrame(), file, 9))
        std::fprintf(stderr, "replay_game: cannot write %s\n", file.c_str());
}

std::string FrameName(long frame) {
    char name[24];
    std::snprintf(name, sizeof name, "%04ld", frame);
    return name;
}

} // namespace
} // namespace glimmet::tools

int main(int argc, char** argv) {
    using namespace glimmet;
    using namespace glimmet::tools;
    if (argc < 4) {
        std::fprintf(stderr, "usage: replay_game X Y SCRIPT [SHOT...]\n");
        return 2;
    }
    std::vector<ScriptLine> script;
    if (!ReadScript(argv[3], script)) {
        std::fprintf(stderr, "replay_game: cannot read %s\n", argv[3]);
        return 1;
    }
    long last = 0;
    for (const ScriptLine& s : script) last = std::max(last, s.to);
    std::set<long> shots;
    for (int i = 4; i < argc; ++i) shots.insert(std::atol(argv[i]));
    bool pictures = !shots.empty();
    std::string startFolder = CurrentDir();

    // A real window only for pictures, and only where there is an X server to show it.
    if (!pictures || getenv("DISPLAY") == nullptr) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    UseVirtualClock(true);
    OpenDisplayForReplay(pictures);

    BuildLevelFromPicture("lev.png");
    PlayerTX = std::atoi(argv[1]);
    PlayerTY = std::atoi(argv[2]);
    ClearStart();
    ResetGame();
    PlayState = 1;
    for (long frame = 1; frame <= last && EndReason == EndRunning; ++frame) {
        HoldControls(HeldAt(script, frame));
        GameFrame();
        if (ShowFrame(MouseMode) == PauseQuit) EndReason = EndQuit;
        std::printf("%ld %d %d %d %d %d %d %d %d %d %d\n", frame, PlayerTX, PlayerTY, PlayerOX, PlayerOY,
                    FallSpeed, CamX, CamY, Clock, Health, GameScore);
        if (shots.count(frame) != 0) SavePicture(startFolder, FrameName(frame));
        if (EndReason != EndRunning && pictures) {
            ShowEndPicture();
            SavePicture(startFolder, "end");
        }
    }
    CloseDisplay();
    CloseAudio();
    return 0;
}
