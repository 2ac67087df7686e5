/*
 * Holds the program-wide settings and counters, and names the week's game: both its title and its
 * three-digit folder come from WeekNumber. SetDefaultSettings clears every setting to 0 before
 * writing seven of them, so every slot it does not name starts at 0.
 */
#include "base/state.h"

#include "platform/files.h"

namespace glimmet {

std::string GameTitle;
std::array<int, 100> Setting;
std::vector<std::string> AudioDriverNames;
std::string FilesFolder;
int GameStartTime;
int PlayState;
int MouseMode;
int BindRows;
int BadgeCount;
int CurrentMode, CurrentLevel, CurrentFlags;

std::string BuildGameTitle() {
    return "#" + std::to_string(WeekNumber) + " : " + TitleLine1 + " " + TitleLine2;
}

std::string GameFolderName() {
    // Week 7 gives "0007", which is cut to "007/"; week 1234 gives "234/".
    std::string digits = "000" + std::to_string(WeekNumber);
    return digits.substr(digits.size() - 3) + "/";
}

void EnterGameFolder() {
    ChangeDir(GameFolderName());
}

void EnterFilesFolder() {
    // An empty FilesFolder falls back to the parent folder, "..".
    ChangeDir(FilesFolder.empty() ? ".." : FilesFolder);
}

void SetDefaultSettings() {
    Setting.fill(0);
    Setting[SettingWidth] = 800;
    Setting[SettingHeight] = 600;
    Setting[SettingFullscreen] = 0;
    Setting[SettingFrameskip] = 0;
    Setting[SettingMasterVolume] = 50;
    Setting[SettingSoundVolume] = 50;
    Setting[SettingMusicVolume] = 50;
}

void InitializeProgramState() {
    GameStartTime = 0;
    PlayState = 0;
    MouseMode = 0;
    BindRows = 4;
    BadgeCount = 16;
    CurrentMode = CurrentLevel = CurrentFlags = 0;
}

} // namespace glimmet
