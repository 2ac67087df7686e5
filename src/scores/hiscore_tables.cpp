/*
 * Draws one high-score panel for a mode, level and flags from a record list. Rank fills TableRows
 * with pointers into that list; then the timeline, the ranking rows and the detail box are drawn
 * from them. SelectedMark and GraphScroll persist between frames: the mark is a timeline position,
 * or 1000 plus a ranking row. Unranked records older than the newest 50 are erased only after
 * drawing, and the list is ranked again because erasing invalidates TableRows.
 */
#include "scores/hiscore_tables.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "base/fields.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/graphics_mode.h"
#include "display/toolkit.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/input.h"
#include "scores/dates.h"

namespace glimmet {

std::vector<Scores> OnlineList;
// Rank uses slots 1..25; slot 0 stays null.
std::array<const Scores*, 50> TableRows{};
std::optional<Scores> TopLocal;
int SelectedMark;
int GraphScroll;

void InitializeHiscoreTables() {
    OnlineList.clear();
    TableRows.fill(nullptr);
    TopLocal.reset();
    SelectedMark = 0;
    GraphScroll = 0;
}

int TimelineHeight(int64_t score, int32_t maxScore) {
    constexpr int64_t Ordinary = std::numeric_limits<int32_t>::max();
    // Scales the score to 0..150 against the maximum, which is taken as at least 1: score 500 with
    // maximum 1000 gives 75. Any score above the int32 range draws at the top.
    int64_t v = score < 0 ? 0 : score > Ordinary ? 150 : score * 150 / std::max<int32_t>(maxScore, 1);
    return static_cast<int>(std::clamp<int64_t>(v, 0, 150));
}

namespace {

constexpr int NameGap = 8; // between a ranked name and its score

// At most the first 24 characters of a name, and no more of them than fit the width: a wide name
// must not run into its score.
std::string NameInColumn(const std::string& name, int width) {
    std::string cut = Left(name, 24);
    while (!cut.empty() && TextWidth(cut) > width) cut.pop_back();
    return cut;
}

constexpr int RankedRows = 25;
constexpr int KeptNewest = 50;

bool InTable(const Scores& r, int mode, int level, int flags) {
    return r.Level == level && r.GameMode == mode && r.GameFlags == flags;
}

bool Ranked(const Scores* record) {
    for (int i = 1; i <= RankedRows; i++)
        if (TableRows[static_cast<size_t>(i)] == record) return true;
    return false;
}

// Fills TableRows 1..25 best first (equal scores keep list order, newer above older) and returns the
// maximum score as its low 32 bits, at least 1.
int32_t Rank(const std::vector<Scores>& list, int mode, int level, int flags) {
    TableRows.fill(nullptr);
    int32_t maxScore = 0;
    for (const Scores& r : list) {
        if (!InTable(r, mode, level, flags)) continue;
        if (r.Score > maxScore) maxScore = static_cast<int32_t>(static_cast<uint32_t>(r.Score));
        // Slots fill from 1 without gaps, so the first lower score or else the first empty slot is simply
        // the first slot that is empty or lower.
        int slot = 0;
        for (int j = 1; j <= RankedRows && slot == 0; j++) {
            const Scores* held = TableRows[static_cast<size_t>(j)];
            // The comparison is strict, so a record equal to a held one lands below it. With rows
            // 90, 70, a new 80 takes slot 2 and 70 moves to 3.
            if (held == nullptr || held->Score < r.Score) slot = j;
        }
        if (slot == 0) continue;
        // Shifting down drops whatever was in slot 25.
        for (int j = RankedRows; j > slot; j--)
            TableRows[static_cast<size_t>(j)] = TableRows[static_cast<size_t>(j - 1)];
        TableRows[static_cast<size_t>(slot)] = &r;
    }
    return maxScore < 1 ? 1 : maxScore;
}

struct Panel {
    int x = 0, w = 0, mode = 0;
    int32_t maxScore = 1;
    const Scores* selected = nullptr;
};

void DrawBackground(const Panel& p, int top) {
    SetScl(1);
    ResetDraw();
    SetCol(0, 0, 0, 0.6f);
    DrawRect(static_cast<float>(p.x + 7), static_cast<float>(top), static_cast<float>(p.w + 2), 575);
    SetCol(0, 0, 80, 1);
    // Marks the top of the 150-pixel timeline strip.
    DrawLine(static_cast<float>(p.x + 7), static_cast<float>(ScreenH - 160), static_cast<float>(ScreenW - 8),
             static_cast<float>(ScreenH - 160));
}

// Draws the timeline, newest at the right, and returns the list positions (0-based) to prune.
std::vector<size_t> DrawTimeline(Panel& p, const std::vector<Scores>& list, int level, int flags) {
    const int H = ScreenH;
    std::vector<size_t> pruned;
    int position = 0;
    int prevX = 0, prevY = 0;
    // Starts at the right edge, moved right by the scroll, and steps 18 pixels left for each
    // record of this table.
    int gx = ScreenW - 24 + GraphScroll;
    for (size_t index = 0; index < list.size(); index++) {
        const Scores& r = list[index];
        if (!InTable(r, p.mode, level, flags)) continue;
        // Positions are 1-based in list order, newest first, and count records that are off the
        // panel too.
        position++;
        if (position == SelectedMark && p.selected == nullptr) p.selected = &r;
        bool prune = position > KeptNewest && !Ranked(&r);
        // Records left of the panel are not drawn, but are still counted and may still be pruned.
        if (gx > p.x + 1) {
            int v = TimelineHeight(r.Score, p.maxScore);
            int gy = H - 10 - v;
            SetCol(static_cast<float>(255 - v), 255, 80, 1);
            DrawImg(IconsSmooth, gx - 8, gy - 8, 7, 1);
            SetCol(255, static_cast<float>(80 + v), 80, 1);
            // A prevY of 0 means no earlier point: gy is H - 10 - v, so it is 0 only on a very
            // short screen.
            if (prevY != 0)
                DrawLine(static_cast<float>(gx), static_cast<float>(gy), static_cast<float>(prevX),
                         static_cast<float>(prevY));
            SetCol(0, 0, 0, 0.3f);
            DrawLine(static_cast<float>(gx - 9), static_cast<float>(H - 160), static_cast<float>(gx - 9),
                     static_cast<float>(H - 11));
            prevX = gx;
            prevY = gy;
            if (MouseOver(gx - 9, H - 160, 19, 150)) {
                p.selected = &r;
                if (MouseDown(1)) SelectedMark = position;
            }
            if (p.selected == &r) {
                SetCol(255, 255, 255, 0.3f);
                DrawRect(static_cast<float>(gx - 9), static_cast<float>(H - 160), 19, 150);
            }
            gx -= 18;
        }
        // A click while this record is selected stores its position, even when the record is off
        // the panel.
        if (p.selected == &r && MouseDown(1)) SelectedMark = position;
        if (prune) pruned.push_back(index);
    }
    return pruned;
}

void ScrollTimeline(const Panel& p) {
    const int H = ScreenH, W = ScreenW;
    // Hovering over the left part of the strip raises the scroll by 8 each frame (up to 1000),
    // bringing older records in; hovering over the right 32 pixels lowers it back toward 0.
    if (MouseOver(W - (p.w + 32), H - 160, 64, 150) && GraphScroll < 1000) GraphScroll += 8;
    if (MouseOver(W - 32, H - 160, 62, 150) && GraphScroll > 0) GraphScroll -= 8;
}

// The ranking rows; returns the best score's low 32 bits (0 for an empty table).
int RankingRows(Panel& p, bool active) {
    int result = 0;
    SetFont(NamedFont[FontSmall]);
    int n = 0;
    for (int i = 1; i <= RankedRows; i++) {
        const Scores* r = TableRows[static_cast<size_t>(i)];
        if (r == nullptr) continue;
        if (++n == 1) {
            result = static_cast<int32_t>(static_cast<uint32_t>(r->Score));
            // Only local tables set TopLocal; online records carry a negative GameMode.
            if (p.mode >= 0) TopLocal = *r;
        }
        // An inactive table only reports the best score.
        if (!active) continue;
        // The mark selects a row only when the timeline has selected nothing.
        if (i == SelectedMark - 1000 && p.selected == nullptr) p.selected = r;
        SetCol(255, 255, 255, 1);
        int rowY = ScreenH - 589 + 17 * (i - 1);
        if (MouseOver(p.x + 9, rowY, p.w, 18)) {
            p.selected = r;
            if (MouseDown(1)) SelectedMark = 1000 + i;
        }
        const std::string score = Right("000000000000" + std::to_string(r->Score), 12);
        // The name gets the width left after the right-aligned, 12-digit zero-padded score and the
        // gap.
        DrawTxt(p.x + 9, rowY, NameInColumn(r->Name, p.w + 1 - 9 - TextWidth(score) - NameGap), 0, 0);
        DrawTxt(p.x + p.w + 1, rowY, score, 2, 0);
        if (p.selected == r) {
            SetCol(255, 255, 255, 0.3f);
            DrawRect(static_cast<float>(p.x + 9), static_cast<float>(rowY), static_cast<float>(p.w), 17);
        }
    }
    return result;
}

void DrawDetailBox(const Panel& p) {
    const Scores& r = *p.selected;
    const int H = ScreenH;
    // Online records get a green box, local ones white.
    if (p.mode < 0) {
        SetCol(125, 180, 125, 1);
    } else {
        SetCol(255, 255, 255, 0.6f);
    }
    DrawRect(static_cast<float>(p.x + 3), static_cast<float>(H - 729), static_cast<float>(p.w), 140);
    SetFont(NamedFont[FontBody24]);
    SetCol(80, 80, 0, 1);
    DrawTxt(p.x + 9, H - 725, r.Name, 0, 0);
    SetCol(0, 0, 80);
    DrawTxt(p.x + p.w + 1, H - 704, std::to_string(r.Score), 2, 0);
    SetFont(NamedFont[FontBody20]);
    SetCol(0, 80, 0);
    // Best slot 30 equal to 1 shows the game as complete.
    if (r.Best[30] == 1) DrawTxt(p.x + 9, H - 679, "Complete!", 0, 1);
    SetCol(0, 0, 0);
    SetFont(NamedFont[FontSmall]);
    DrawTxt(p.x + 9, H - 593, DateText(r.Timestamp) + ", " + TimeText(r.Timestamp), 0, 2);
    SetScl(0.28f);
    SetCol(255, 255, 255);
    for (int b = 1; b <= BadgeCount && b <= 32; b++) {
        // Badge b is bit b - 1 and is drawn as image frame b - 1, 20 pixels apart; only the 32
        // bits of Badges are read.
        if ((static_cast<uint32_t>(r.Badges) >> (b - 1) & 1u) == 0) continue;
        SetCol(255, 255, 255, 1);
        DrawImg(BadgeImage, p.x + 11 + 20 * (b - 1), H - 639, b - 1, 1);
    }
    SetScl(1);
}

void Prune(std::vector<Scores>& list, const std::vector<size_t>& positions) {
    // Positions come in ascending order, so erasing from the back keeps the earlier ones valid.
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
}

int DrawTable(std::vector<Scores>& list, int backgroundTop, int x, int w, int mode, int level, int flags,
              int active) {
    Panel p{x, w, mode, Rank(list, mode, level, flags), nullptr};
    // Ranks without drawing and returns the best score.
    if (active == 0) return RankingRows(p, false);
    DrawBackground(p, backgroundTop);
    // Pruned records are removed once the panel is drawn: until then the ranking and the selection
    // point into the list.
    std::vector<size_t> pruned = DrawTimeline(p, list, level, flags);
    ScrollTimeline(p);
    int result = RankingRows(p, true);
    if (p.selected != nullptr) DrawDetailBox(p);
    if (!pruned.empty()) {
        Prune(list, pruned);
        // Erasing moved records in the list, so the ranking is rebuilt to point at them again.
        Rank(list, mode, level, flags);
    }
    return result;
}

} // namespace

int DrawLocalTable(int x, int w, int mode, int level, int flags, int active) {
    return DrawTable(ScoreList, ScreenH - 593, x, w, mode, level, flags, active);
}

int DrawOnlineTable(int x, int w, int mode, int level, int flags, int active) {
    return DrawTable(OnlineList, ScreenH - 585, x, w, mode, level, flags, active);
}

} // namespace glimmet
