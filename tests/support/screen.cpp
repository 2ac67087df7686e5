/*
 * Sets up and tears down what every screen test stands on, and scripts keys against a frame mark.
 * The constructor makes the run folders before preparing the program and entering the game folder.
 * The destructor closes display, audio and log and returns the input and drawing switches to their
 * defaults. A file-local mark holds the present count that MarkFrame sets and that Tap, Hold and
 * FramesSinceMark count from.
 */
#include "support/screen.h"

#include "app/program.h"
#include "base/debug_log.h"
#include "display/engine_test.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/messages.h"
#include "display/toolkit.h"
#include "platform/area.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw_log.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/keys.h"
#include "scores/scramble.h"

namespace glimmet::test {

ScreenRun::ScreenRun() {
    // The folders must exist before the files folder is opened and the game folder entered at the
    // end of this constructor.
    MakeFolder("Files/Common");
    MakeFolder("Files/291");
    PrepareProgram();
    ResetInput();
    ClearScript();
    SkipRasterising(true);
    SetImageDrawCost(0);
    SetPresentCost(0);
    OpenFilesFolder();
    EnterGameFolder();
}

ScreenRun::~ScreenRun() {
    CloseDisplay();
    CloseAudio();
    CloseLog();
    FilesFolder.clear();
    ResetInput();
    ClearScript();
    RecordDraws(false);
    SkipRasterising(false);
    SetImageDrawCost(0);
    SetPresentCost(0);
}

void ScreenRun::OpenScreen() {
    SetImageDrawCost(0.05); // 1000 sprites cost 50 ms: the engine test stops after two batches
    ApplyGraphics();
    SetImageDrawCost(0);
    SetPresentCost(0);
    // The costly engine test switched frameskip on and said so: screens start without either.
    Setting[SettingFrameskip] = 0;
    Setting[SettingFrameskipByTest] = 0;
    // Drops the message announcing frameskip, leaving any other messages in place.
    std::erase_if(MessageList, [](const ment& m) { return m.txt == FrameskipOnMessage; });
    SkipDraw = 0;
    StartFrames();
}

void ScreenRun::StartFrames() {
    LastFrameTime = Millis();
    MarkFrame();
}

namespace {
long Mark = 0;
}

void MarkFrame() {
    Mark = PresentCount();
}
long FrameMark() {
    return Mark;
}
long FramesSinceMark() {
    return PresentCount() - Mark;
}

void Tap(int code, long frame) {
    PressKey(code, AtFrame(Mark + frame));
    // The release time is counted from now, not from the mark; for frame 3 it falls 85 ms after
    // this call.
    ReleaseKey(code, AtTime(Millis() + static_cast<int>(frame + 2) * 17));
}

void Hold(int code, long from, long to) {
    PressKey(code, AtFrame(Mark + from));
    ReleaseKey(code, AtFrame(Mark + to));
}

std::vector<DrawRecord> TitlePanels() {
    std::vector<DrawRecord> panels;
    for (const DrawRecord& d : DrawsOfKind(DrawKind::Rect))
        if (d.y == 5 && d.h == static_cast<float>(ScreenH - 10)) panels.push_back(d);
    return panels;
}

std::vector<size_t> SlideStarts(int restX) {
    std::vector<size_t> starts;
    std::vector<DrawRecord> panels = TitlePanels();
    for (size_t i = 0; i < panels.size(); i++)
        if (panels[i].x == static_cast<float>(restX + 775)) starts.push_back(i + 1);
    return starts;
}

int RunProgramToEnd() {
    PressKey(KeyEscape, AtOnce());
    int code = UntilProcessEnd(RunProgram);
    // Scripted input is cleared afterwards so the next run starts without the Escape press.
    ResetInput();
    ClearScript();
    return code;
}

std::vector<std::string> ScreenRun::Log() const {
    return *ReadTextLines(dir.path() + "/Files/Debug.txt");
}

} // namespace glimmet::test
