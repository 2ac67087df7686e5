#include "app/program.h"

#include <cstdio>
#include <string>

#include "app/online_page.h"
#include "app/setup_file.h"
#include "app/shutdown.h"
#include "app/title_screen.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/debug_log.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/hooks.h"
#include "display/messages.h"
#include "display/settings_panel.h"
#include "display/toolkit.h"
#include "game/game_loop.h"
#include "game/score_popups.h"
#include "input/controls.h"
#include "online/score_protocol.h"
#include "platform/audio.h"
#include "platform/audio_drivers.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/joystick.h"
#include "platform/process.h"
#include "scores/hiscore_tables.h"
#include "scores/score_file.h"
#include "scores/scramble.h"

namespace glimmet {

void WriteLogHeader() {
    const std::string dashes(28, '-');
    LogLine("Marrowind's Tindervale Engine");
    LogLine(dashes);
    LogLine("Week #" + std::to_string(WeekNumber));
    LogLine(dashes);
    LogLine(GameTitle);
    LogLine(dashes);
    LogLine("");
    LogLine("Loading");
}

void CreateTables() {
    InstallDisplayHooks();
    InitializeTitleScreen();
    InitializeMusic();
    InitializeFrame();
    InitializeToolkit();
    InitializeGraphicsMode();
    InitializeAssets();
    InitializeScores();
    InitializeOnline();
    InitializeOnlinePage();
    InitializeMessages();
    InitializeScorePopups();
    ResetGame();
    InitializeHiscoreTables();
    SetDefaultBindings();
    SetDefaultSettings();
    InitializeSoundEffects();
    InitializeSettingsPanel();
    InitializeProgramState();
}

void InstallDisplayHooks() {
    Hooks.drawPopups = DrawOres;
    Hooks.saveSetup = [] { SaveSetup(); };
    Hooks.loadScores = LoadScoresOnce;
    Hooks.closeProgram = CloseProgram;
}

void PrepareProgram() {
    GameTitle = BuildGameTitle();
    CreateTables();
    BuildDefaultKey();
}

bool OpenFilesFolder() {
    ChangeDir("Files/");
    FilesFolder = CurrentDir();
    return OpenLog();
}

namespace {

// The program's own name for its folders: share/glimmet in an install, and the player's folder.
const std::string AppFolderName = "glimmet";

std::string GameName() {
    return TitleLine1 + " " + TitleLine2;
}

// One line on standard error, for what the player must know when there is no log to read.
void SayOnTerminal(const std::string& text) {
    std::fprintf(stderr, "%s: %s\n", GameName().c_str(), text.c_str());
}

bool HoldsFilesFolder(const std::string& folder) {
    return !folder.empty() && FileType(folder + "/Files") == FileKind::Folder;
}

} // namespace

std::string EnterPlayerFolder() {
    const std::string program = ProgramFolder();
    if (HoldsFilesFolder(program)) {
        ChangeDir(program);
        return program;
    }
    const std::string data = program + "/" + InstalledDataFromProgram;
    if (!HoldsFilesFolder(data)) return CurrentDir(); // the current folder holds Files/, as in the tests
    const std::string player = PlayerDataHome() + "/" + AppFolderName;
    // The player's folder has every folder of the data, so that the program steps through it as
    // through a run folder.
    if (!MirrorFolders(data, player) || !ChangeDir(player)) {
        // Nothing can be kept: the data itself is the current folder, and every write fails and says so.
        ChangeDir(data);
        return data;
    }
    SetDataFolder(CurrentDir(), data);
    return CurrentDir();
}

bool ClaimPlayerFolder(const std::string& root) {
    if (LockUntilExit("Files/" + std::string(LockFileName)) != LockState::Taken) return true;
    std::fprintf(stderr, "%s is already running; its files are in %s/Files\n", GameName().c_str(),
                 root.c_str());
    return false;
}

// Without a sound card or sound server the game plays on without sound; one line says so, in place of
// the sound libraries' own error lines.
void SayRunningSilent() {
    const std::string why = "no sound: the game runs silent (" + AudioFailure() + ")";
    SayOnTerminal(why);
    LogLine("\t" + why);
}

void SayUnwritableFiles(bool logOpen) {
    const std::string games = FilesFolder + "/" + GameFolderName();
    if (FolderWritable(FilesFolder) && FolderWritable(games)) return;
    const std::string why = FilesFolder + " cannot be written: settings, scores and screenshots are not kept";
    if (logOpen)
        LogLine("\t" + why);
    else
        SayOnTerminal(why);
    AddMessage("Files cannot be saved here", 1);
}

// The screens, each a loop of its own that ends its frames with ShowFrame (the frame step, which also
// hosts the settings panel on Tab, the pause menu on Escape during a game, screenshots on F11 and the
// overlay on F12):
//   loading         ApplyGraphics: the display opened, the assets loaded, the engine test
//   title screen    TitleScreen: hiscore, about and (when offered) online pages; starts games
//   game            PlayGame: the arena against the clock, then the name entry
//   farewell        CloseProgram: the files written, a last screen until an input
void RunProgram() {
    const std::string root = EnterPlayerFolder();
    if (!ClaimPlayerFolder(root)) EndProcess(1);
    PrepareProgram();
    ShowPointer(false);
    // Mappings of pads SDL does not know, which the player can drop into the Files folder.
    AddPadMappings("Files/" + std::string(PadMappingsFile));
    JoystickCensus();

    bool logOpen = OpenFilesFolder();
    if (!logOpen) SayOnTerminal("the debug log " + FilesFolder + "/Debug.txt cannot be written");
    WriteLogHeader();
    AudioDriverNames = AudioDriverList();
    LoadSetup();
    if (!OpenAudio()) SayRunningSilent();
    LogLine("Grabbing Previous Scores");
    LogLine("");
    EnterGameFolder();

    int loadingStart = Millis();
    ApplyGraphics();
    SayUnwritableFiles(logOpen);
    LogLine("Finished Loading");
    // The last loading frame stays on screen for at least 2.5 seconds from the start of loading.
    while (Millis() < loadingStart + 2500) SleepMs(5);

    TitleScreen(PlayGame);
    CloseProgram();
}

} // namespace glimmet
