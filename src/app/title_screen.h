#pragma once
// The title screen: decorative art drifting with the mouse over the backdrop, the logo with the start
// prompt, the game-mode label, the settings hint, and a side panel with the hiscore and about pages
// (and the online page, app/online_page.h, when it is offered).
// Games start from here and come back here; Escape leaves the screen (and the program).

#include <array>
#include <string>

namespace glimmet {

// The about page, slots 1..31; AboutCount is one past the last line.
extern std::array<std::string, 100> AboutLines;
extern int AboutCount;
// Which field of the online page's login form has the keyboard: 0 none, 1 user name, 2 password.
extern int LoginFocus;
// Whether the panel offers the online page: OnlineEnabled, set again by InitializeTitleScreen, and 1
// once Setup.ini names a score server (LoadSetup).
extern int OnlinePageOffered;

void FillAboutLines();
void InitializeTitleScreen(); // the about text filled, no login field focused

// Starts a game from the title screen (playGame plays it) and returns when it is over.
void StartGame(void (*playGame)());

// Runs until Escape is pressed (and not merely still held from a game). A start runs playGame: the
// program passes PlayGame.
void TitleScreen(void (*playGame)());

} // namespace glimmet
