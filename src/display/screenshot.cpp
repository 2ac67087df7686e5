/*
 * Saves the frame as a PNG in the Files folder. The frame is grabbed first and made fully opaque.
 * A saving notice is then drawn and presented, and the picture is written under a name built from
 * the title words and the local date and time, with characters unsafe in file names removed.
 * Afterwards the previous working directory is restored and an on-screen message reports whether
 * the save worked.
 */
#include "display/screenshot.h"

#include "base/debug_log.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/messages.h"
#include "display/toolkit.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/pixmap.h"

namespace glimmet {

std::string CleanFileName(const std::string& text) {
    // Dots are removed as well, so any dot in the date or time text disappears. ".png" is appended
    // only after cleaning, which keeps its dot.
    static const std::string Removed = "#',`.\\/:|*?\"";
    std::string clean;
    for (char c : text)
        if (Removed.find(c) == std::string::npos) clean += c;
    return clean;
}

std::string ScreenshotFileName() {
    return CleanFileName(TitleLine1 + " " + TitleLine2 + " (Screenshot_" + LocalDateText() + "_" +
                         LocalTimeText() + ")") +
           ".png";
}

Pixmap GrabShownFrame() {
    Pixmap picture = GrabScreen(0, 0, DisplayW, DisplayH);
    // Keeps the red, green and blue bytes and forces the top byte to 0xFF.
    for (uint32_t& pixel : picture.pixels) pixel = (pixel & 0xFFFFFF) | 0xFF000000u;
    return picture;
}

void TakeScreenshot() {
    LogLine("");
    LogLine("\tScreenshot");
    std::string gameFolder = CurrentDir();
    EnterFilesFolder();
    LogLine("\tGrabbing Screenshot");
    // The grab comes before the notice is drawn, so the notice never appears in the saved picture.
    Pixmap picture = GrabShownFrame();
    ResetDraw();
    SetFont(NamedFont[FontTitle96]);
    DrawTxt(ScreenW / 2, ScreenH / 2 - 30, "Saving Screenshot", 1, 1);
    SetFont(NamedFont[FontTitle72]);
    DrawTxt(ScreenW / 2, ScreenH / 2 + 30, "Sometimes, this takes a while!", 1, 1);
    PresentFrame(true);
    std::string name = ScreenshotFileName();
    LogLine("\tSaving Screenshot : " + name);
    bool saved = SavePixmapPng(picture, name, 9);
    LogLine("\tSaved Screenshot " + std::to_string(saved ? 1 : 0));
    LogLine("");
    ChangeDir(gameFolder);
    AddMessage(saved ? "Saved Screenshot" : "Screenshot could not be saved", 1);
}

} // namespace glimmet
