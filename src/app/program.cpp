#include "app/program.h"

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
    Hooks.saveSetup = SaveSetup;
    Hooks.loadScores = LoadScoresOnce;
    Hooks.closeProgram = CloseProgram;
}

void PrepareProgram() {
    GameTitle = BuildGameTitle();
    CreateTables();
    BuildDefaultKey();
}

void OpenFilesFolder() {
    ChangeDir("Files/");
    FilesFolder = CurrentDir();
    OpenLog();
}

// The screens, each a loop of its own that ends its frames with ShowFrame (the frame step, which also
// hosts the settings panel on Tab, the pause menu on Escape during a game, screenshots on F11 and the
// overlay on F12):
//   loading         ApplyGraphics: the display opened, the assets loaded, the engine test
//   title screen    TitleScreen: hiscore, about and (when offered) online pages; starts games
//   game            PlayGame: the arena against the clock, then the name entry
//   farewell        CloseProgram: the files written, a last screen until an input
void RunProgram() {
    PrepareProgram();
    ShowPointer(false);
    JoystickCensus();

    OpenFilesFolder();
    WriteLogHeader();
    AudioDriverNames = AudioDriverList();
    LoadSetup();
    OpenAudio();
    LogLine("Grabbing Previous Scores");
    LogLine("");
    EnterGameFolder();

    int loadingStart = Millis();
    ApplyGraphics();
    LogLine("Finished Loading");
    // The last loading frame stays on screen for at least 2.5 seconds from the start of loading.
    while (Millis() < loadingStart + 2500) SleepMs(5);

    TitleScreen(PlayGame);
    CloseProgram();
}

} // namespace glimmet
