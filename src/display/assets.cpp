#include "display/assets.h"

#include <string>

#include "audio/music.h"
#include "audio/sound_effects.h"
#include "base/debug_log.h"
#include "base/fields.h"
#include "base/state.h"
#include "display/engine_test.h"
#include "display/graphics_mode.h"
#include "display/hooks.h"
#include "display/toolkit.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image.h"

namespace glimmet {

int IconsSmooth = 0, Icons = 0, FrameworkLogo = 0, SiteLogo = 0, BadgeImage = 0;
int TitleLogo = 0, MenuArtSmooth = 0, MenuArt = 0, TileSheet = 0, WallImage = 0;
int BadgeSound = 0;
std::array<int, 20> NamedFont;
std::array<int, 100> FontSlot;
int AssetsLoaded;

void InitializeAssets() {
    NamedFont.fill(0);
    FontSlot.fill(0);
    AssetsLoaded = 0;
}

namespace {

constexpr int MaskedFiltered = ImageMasked | ImageFiltered;

int LoadFontAt(const std::string& file, double size) {
    return LoadFont(file, static_cast<int>(size), true);
}

// The tallest line (ascent + descent, in drawing-area units) each font may have so that the rows the
// screens draw it in hold it at every display size; 0 for no limit. Text is measured from the face's
// outlines, so a line's height grows with the pixel size in proportion, and a face that is too tall
// is loaded at the size that fits.
struct RowFit {
    int slot;      // a NamedFont slot, or 100 + a FontSlot slot
    int maxHeight; // the row's height
};
constexpr RowFit RowFits[] = {
    {static_cast<int>(FontBody24), 21}, // a table's detail box: the score 21 below the name
    {static_cast<int>(FontSmall), 16},  // table rows 17 apart; messages 16 above the screen's bottom
    {100 + 2, 20},                      // body 18: the about page's lines, 20 apart
    {100 + 7, 64},                      // body 64: the about page's heading, 65 above its first line
    {100 + 12, 20},                     // title 18 and 24: the title screen's settings hint, lines 20
    {100 + 13, 20},                     //   apart below its first line
    {100 + 14, 31},                     // title 32: the hint's first line, 31 above the next
    {100 + 15, 34},                     // title 40: the farewell lines, whose longest must fit the width
};

int RowLimit(int slot) {
    for (const RowFit& fit : RowFits)
        if (fit.slot == slot) return fit.maxHeight;
    return 0;
}

int LineHeight(int font) {
    SetFont(font);
    int height = TextHeight("Ag");
    SetFont(0);
    return height;
}

// The font at the specified size, or smaller when its line is taller than the limit.
int LoadFittingFont(const std::string& file, double size, int maxHeight) {
    int font = LoadFontAt(file, size);
    int height = LineHeight(font);
    if (maxHeight <= 0 || height <= maxHeight) return font;
    FreeFont(font);
    int fitted = static_cast<int>(size * maxHeight / height);
    font = LoadFontAt(file, fitted);
    while (fitted > 1 && LineHeight(font) > maxHeight) { // rounding of the measure
        FreeFont(font);
        font = LoadFontAt(file, --fitted);
    }
    return font;
}

void LoadFonts() {
    const double f1 = FirstFontFactor(DisplayW), f2 = SecondFontFactor(DisplayW);
    const std::string style1 = DisplayW > 800 ? "November.ttf" : "SVBasicManual.ttf";
    const std::string styleFiles[3] = {style1, "Blue Highway.ttf", "Acknowledge TT BRK.ttf"};
    struct Named {
        int style;
        double size;
    };
    const Named named[13] = {{1, 24 * f1}, {1, 16 * f2}, {1, 16 * f2}, {1, 20 * f1}, {2, 96 * f1},
                             {2, 72 * f1}, {2, 32 * f1}, {1, 32 * f1}, {1, 14 * f1}, {3, 112},
                             {3, 96},      {3, 32},      {3, 20}};
    for (int slot = 1; slot <= 13; slot++) {
        const Named& n = named[slot - 1];
        NamedFont[static_cast<size_t>(slot)] = LoadFittingFont(styleFiles[n.style - 1], n.size, RowLimit(slot));
    }
    const int sizes[9] = {8, 12, 18, 24, 32, 40, 52, 64, 96};
    for (int style = 1; style <= 3; style++)
        for (int code = 0; code <= 8; code++)
            FontSlot[static_cast<size_t>((style - 1) * 10 + code)] = LoadFittingFont(
                styleFiles[style - 1], sizes[code] * f1, RowLimit(100 + (style - 1) * 10 + code));
}

// A picture or sound that is missing or damaged stays empty and the game goes on; the log says which.
int Said(int handle, const std::string& file) {
    if (handle == 0) LogLine("\tCould not load " + file);
    return handle;
}

int Picture(const std::string& file, int flags) {
    return Said(LoadImage(file, flags), file);
}

int Strip(const std::string& file, int w, int h, int first, int count, int flags) {
    return Said(LoadAnimImage(file, w, h, first, count, flags), file);
}

// The first load shows the backdrop and plays the badge sound once while the rest loads.
void StartupSound() {
    BeginFrame(1);
    DrawBackdrop();
    if (ChanSlot[256] == 0) ChanSlot[256] = AllocateChannel();
    int channel = ChanSlot[256];
    if (channel != 0) {
        QueueSound(channel, BadgeSound);
        SetChannelVolume(channel, MixVolume(Setting[SettingSoundVolume], Setting[SettingMasterVolume], 1.0f));
        ResumeChannel(channel);
    }
    PresentFrame(false);
    AssetsLoaded = 1;
}

void LoadSoundEffects() {
    for (int n = 1; n <= 200; n++) {
        std::string file = Right("000" + std::to_string(n), 3) + ".wav";
        if (!FileExists(file)) continue;
        LogLine("\tSFX(" + std::to_string(n) + ")");
        FreeSound(SfxSound[static_cast<size_t>(n)]);
        SfxSound[static_cast<size_t>(n)] = Said(LoadSound(file), file);
    }
}

} // namespace

double FirstFontFactor(int displayW) {
    if (displayW < 600) return 1.5;
    if (displayW < 900) return 1.2;
    return 1.0;
}

double SecondFontFactor(int displayW) {
    if (displayW < 600) return 2.0;
    if (displayW < 900) return 1.4;
    return 1.0;
}

void LoadCommonAssets() {
    // Come back to exactly this folder: a missing Common folder must not leave us elsewhere.
    const std::string gameFolder = CurrentDir();
    SetCentreHandles(true);
    LogLine("");
    LogLine("Loading : Common Objects");
    LogLine("");
    LogLine("Switching to Default Folder");
    LogLine("");
    ChangeDir("../");
    ChangeDir("Common/");
    LogLine("\tDefault Fonts");
    LoadFonts();
    LogLine("\tDefault Icons");
    IconsSmooth = Strip("icons.png", 16, 16, 0, 64, MaskedFiltered);
    Icons = Strip("icons.png", 16, 16, 0, 64, ImageMasked);
    LogLine("\tLogos");
    bool series = TitleLine1.find("Reelworks 50") != std::string::npos;
    FrameworkLogo = Picture(series ? "logo50.png" : "logo.png", MaskedFiltered);
    SiteLogo = Picture("Brindle.png", MaskedFiltered);
    LogLine("\tBadgeGet");
    FreeSound(BadgeSound);
    BadgeSound = Said(LoadSound("badgeget.wav"), "badgeget.wav");
    if (AssetsLoaded == 0) StartupSound();
    LogLine("");
    LogLine("Switching to Game Folder");
    ChangeDir(gameFolder);
    BadgeImage = Strip("badges.png", 64, 64, 0, 16, MaskedFiltered);
    LogLine("");
    LogLine("Loading Sound effects");
    LoadSoundEffects();
    LogLine("Sounds loaded");
    LogLine("");
    RunHook(Hooks.loadScores);
}

void LoadGameAssets() {
    EngineTest(60, 2);
    LoadInstruments();
    TitleLogo = Picture("logo.png", MaskedFiltered);
    MenuArtSmooth = Strip("menu.png", 64, 64, 0, 4, MaskedFiltered);
    MenuArt = Strip("menu.png", 64, 64, 0, 4, ImageMasked);
    TileSheet = Strip("gfx.png", 32, 32, 0, 100, MaskedFiltered);
    WallImage = Picture("wall.png", MaskedFiltered);
}

} // namespace glimmet
