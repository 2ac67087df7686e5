#include "support.h"

#include <algorithm>
#include <chrono>

#include "app/program.h"
#include "base/state.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/clock.h"
#include "platform/draw_log.h"
#include "platform/files.h"

namespace glimmet::bench {

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void OpenGameDisplay(int backend) {
    CreateTables();
    ChangeDir("Files");
    FilesFolder = CurrentDir();
    EnterGameFolder();
    Setting[SettingBackend] = backend;
    const bool virtualClock = VirtualClockOn();
    UseVirtualClock(true);
    SkipRasterising(true);
    SetImageDrawCost(0.05);
    ApplyGraphics();
    SetImageDrawCost(0);
    SkipRasterising(false);
    UseVirtualClock(virtualClock);
    Setting[SettingFrameskip] = 0;
    SkipDraw = 0;
    DrawLimit[1] = DrawLimit[2] = 50000;
}

} // namespace glimmet::bench
