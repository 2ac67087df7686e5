#pragma once
// Every image, font and sound the program uses, loaded each time the display opens: the framework's
// common files, then the game's badge strip and sound effects and the local scores, then the engine
// test, the music samples and the game's own pictures.

#include <array>
#include <cstddef>

namespace glimmet {

// Image handles (0 = not loaded).
extern int IconsSmooth, Icons, FrameworkLogo, SiteLogo, BadgeImage;
extern int TitleLogo, MenuArtSmooth, MenuArt, TileSheet, WallImage;
extern int BadgeSound;

// Fonts with fixed uses (slots 1..13) and by style and size code (slot (style - 1) * 10 + size).
extern std::array<int, 20> NamedFont;

// Slots of NamedFont, named for their face and their size in points at the largest display (smaller
// displays scale them up): the body face (style 1), the title face (style 2), the lettering face (3).
constexpr size_t FontBody24 = 1;     // the frame rate, a table's player name
constexpr size_t FontPanel = 2;      // body 16: the overlay's lines and the settings panel
constexpr size_t FontSmall = 3;      // body 16: messages, score popups, table rows
constexpr size_t FontBody20 = 4;     // a table's "Complete!"
constexpr size_t FontTitle96 = 5;    // "Game Over", the name being entered, "Saving Screenshot"
constexpr size_t FontTitle72 = 6;    // "Enter Your Name", the screenshot's second line
constexpr size_t FontTitle32 = 7;    // the start prompt, the menus
constexpr size_t FontBody32 = 8;     // loaded for the framework; no screen of this game uses it
constexpr size_t FontBody14 = 9;     // loaded for the framework; no screen of this game uses it
constexpr size_t FontLetter112 = 10; // loaded for the framework; no screen of this game uses it
constexpr size_t FontLetter96 = 11;  // loaded for the framework; no screen of this game uses it
constexpr size_t FontLetter32 = 12;  // loaded for the framework; no screen of this game uses it
constexpr size_t FontLetter20 = 13;  // loaded for the framework; no screen of this game uses it
extern std::array<int, 100> FontSlot;

extern int AssetsLoaded; // 1 once the first load has played the start-up sound

void InitializeAssets(); // no fonts assigned, the start-up sound not yet played

// The two font factors for a display width: sizes grow as the display gets narrower.
double FirstFontFactor(int displayW);
double SecondFontFactor(int displayW);

void LoadCommonAssets();
void LoadGameAssets();

} // namespace glimmet
