/*
 * Keeps the draw log and the test switches of the drawing layer as file-level state that the
 * drawing and display code reach only through these functions. LogDraw appends a record while
 * recording is on, keeps at most DrawLogLimit of them and counts the rest as dropped. RecordDraws
 * and RecordTextDraws pick the mode and empty the log. Every query scans DrawLog from the start,
 * in drawing order. The cost setters feed ChargeImageDraw and ChargePresent, which move the
 * virtual clock only in whole milliseconds.
 */
#include "platform/draw_log.h"

#include <cstdio>

#include "platform/clock.h"

namespace glimmet {

std::vector<DrawRecord> DrawLog;

namespace {

// Set only by RecordDraws; while false, LogDraw keeps nothing and counts nothing.
bool Recording = false;
bool TextsOnly = false; // record text draws only
long Dropped = 0;
bool RasterOff = false;
bool PairsComposed = true;
double CostMs = 0;
double CostOwed = 0; // fractions of a millisecond not yet moved onto the clock
int PresentCostMs = 0;

const char* KindName(DrawKind kind) {
    switch (kind) {
    case DrawKind::Clear:
        return "clear";
    case DrawKind::Image:
        return "image";
    case DrawKind::Rect:
        return "rect";
    case DrawKind::Line:
        return "line";
    case DrawKind::Text:
        return "text";
    }
    return "?";
}

} // namespace

// Resets TextsOnly, so switching on through here records every kind.
void RecordDraws(bool on) {
    Recording = on;
    TextsOnly = false;
    ClearDrawLog();
}

void ClearDrawLog() {
    DrawLog.clear();
    // Dropped is emptied with the log, so DrawLogDropped counts only draws since the last clear.
    Dropped = 0;
}

void RecordTextDraws() {
    RecordDraws(true);
    // Must follow RecordDraws, which sets TextsOnly back to false.
    TextsOnly = true;
}

long DrawLogDropped() {
    return Dropped;
}

void LogDraw(const DrawRecord& record) {
    // Draws filtered out here are neither kept nor counted as dropped.
    if (!Recording || (TextsOnly && record.kind != DrawKind::Text)) return;
    // Once full, the log keeps its first DrawLogLimit records and later ones only raise Dropped.
    if (DrawLog.size() < DrawLogLimit) {
        DrawLog.push_back(record);
    } else {
        Dropped++;
    }
}

int CountDraws(DrawKind kind) {
    int count = 0;
    for (const DrawRecord& record : DrawLog) count += record.kind == kind ? 1 : 0;
    return count;
}

int CountImageDraws(int image, int frame) {
    int count = 0;
    for (const DrawRecord& record : DrawLog)
        if (record.kind == DrawKind::Image && record.image == image && (frame < 0 || record.frame == frame))
            count++;
    return count;
}

// The pointer points into DrawLog, so it stops being valid once the log grows or is cleared.
const DrawRecord* FindTextDraw(const std::string& text) {
    for (const DrawRecord& record : DrawLog)
        if (record.kind == DrawKind::Text && record.text == text) return &record;
    return nullptr;
}

int CountTextDraws(const std::string& text) {
    int count = 0;
    for (const DrawRecord& record : DrawLog)
        count += record.kind == DrawKind::Text && record.text == text ? 1 : 0;
    return count;
}

const DrawRecord* FindImageDraw(int image, int frame) {
    for (const DrawRecord& record : DrawLog)
        if (record.kind == DrawKind::Image && record.image == image && (frame < 0 || record.frame == frame))
            return &record;
    return nullptr;
}

std::vector<DrawRecord> DrawsOfKind(DrawKind kind) {
    std::vector<DrawRecord> found;
    for (const DrawRecord& record : DrawLog)
        if (record.kind == kind) found.push_back(record);
    return found;
}

bool TextDrawn(const std::string& text) {
    return FindTextDraw(text) != nullptr;
}

std::vector<std::string> DrawnTexts() {
    std::vector<std::string> texts;
    for (const DrawRecord& record : DrawLog)
        if (record.kind == DrawKind::Text) texts.push_back(record.text);
    return texts;
}

std::string DescribeDraw(const DrawRecord& record) {
    // snprintf cuts any description longer than the buffer rather than overflowing it.
    char where[160];
    switch (record.kind) {
    case DrawKind::Image:
        std::snprintf(where, sizeof where, " %d frame %d at (%g, %g)", record.image, record.frame, record.x,
                      record.y);
        break;
    case DrawKind::Rect:
        std::snprintf(where, sizeof where, " (%g, %g) %g x %g", record.x, record.y, record.w, record.h);
        break;
    case DrawKind::Line:
        std::snprintf(where, sizeof where, " (%g, %g) to (%g, %g)", record.x, record.y, record.x2, record.y2);
        break;
    case DrawKind::Text:
        std::snprintf(where, sizeof where, " font %d at (%g, %g)", record.font, record.x, record.y);
        break;
    case DrawKind::Clear:
        where[0] = '\0';
        break;
    }
    char state[160];
    std::snprintf(state, sizeof state, " colour %d,%d,%d alpha %g scale %g,%g rotation %g blend %d", record.r,
                  record.g, record.b, record.alpha, record.scaleX, record.scaleY, record.rotation,
                  record.blend);
    std::string line = KindName(record.kind);
    if (record.kind == DrawKind::Text) line += " \"" + record.text + "\"";
    // A rect at (10, 20), 30 x 40, in the default state reads "rect (10, 20) 30 x 40 colour
    // 255,255,255 alpha 1 scale 1,1 rotation 0 blend 1".
    return line + where + state;
}

std::string DrawLogText() {
    std::string text;
    for (const DrawRecord& record : DrawLog) text += DescribeDraw(record) + "\n";
    return text;
}

void SkipRasterising(bool on) {
    RasterOff = on;
}
bool RasterisingSkipped() {
    return RasterOff;
}

void ComposeImagePairs(bool on) {
    PairsComposed = on;
}
bool ImagePairsComposed() {
    return PairsComposed;
}

void SetImageDrawCost(double ms) {
    // A negative cost becomes 0, which turns charging off; the owed fraction restarts with each
    // new rate.
    CostMs = ms > 0 ? ms : 0;
    CostOwed = 0;
}

void ChargeImageDraw() {
    if (CostMs <= 0) return;
    CostOwed += CostMs;
    // With a cost of 0.4 ms, the first two draws owe 0.4 and then 0.8; the third owes 1.2,
    // advances the clock by 1 and keeps 0.2.
    int whole = static_cast<int>(CostOwed);
    if (whole > 0) {
        AdvanceClock(whole);
        CostOwed -= whole;
    }
}

void SetPresentCost(int ms) {
    PresentCostMs = ms > 0 ? ms : 0;
}

void ChargePresent() {
    if (PresentCostMs > 0) AdvanceClock(PresentCostMs);
}

} // namespace glimmet
