/*
 * Keeps a list of on-screen text messages. AddMessage appends to the list. Each call to
 * DrawMessages ages every message, draws it in a stack that grows upward from the bottom-left
 * corner, and drops the ones that have expired.
 */
#include "display/messages.h"

#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/draw.h"
#include "platform/font.h"

namespace glimmet {

std::vector<ment> MessageList;

void InitializeMessages() {
    MessageList.clear();
}

void AddMessage(const std::string& txt, int c) {
    MessageList.push_back(ment{0, txt, c});
}

void DrawMessages() {
    int y = ScreenH - 16;
    SetScl(1);
    SetFont(NamedFont[FontSmall]);
    for (auto it = MessageList.begin(); it != MessageList.end();) {
        ment& m = *it;
        m.tick++;
        bool fresh = m.tick < 60; // highlighted: black on yellow
        if (fresh)
            SetCol(255, 255, 0, 0.7f);
        else
            SetCol(0, 0, 0, 0.7f);
        DrawRect(0, static_cast<float>(y), static_cast<float>(TextWidth(m.txt)),
                 static_cast<float>(TextHeight(m.txt)));
        if (fresh)
            SetCol(0, 0, 0, 1);
        else
            SetCol(255, 255, 255, 1);
        DrawTxt(0, y, m.txt, 0, 0);
        y -= 14;
        // Each call adds one tick. A message is highlighted for ticks 1 to 59. The call that
        // brings it to 180 draws it one last time and erases it, so the next message moves into
        // its row.
        it = m.tick == 180 ? MessageList.erase(it) : it + 1;
    }
}

} // namespace glimmet
