/*
 * Measures the current arena with the game's own cell and movement code: which rooms are open and
 * hold a glimmet, how many spikes sit on a room's edge columns, which room the start chooser picks
 * over many seeds, and which standing cells the player can reach. Reachability is a breadth-first
 * search over standing cells, and from each one Play runs every control script through
 * MovePlayerWith and queues the cell where the player stands again. Play overwrites the player's
 * position, offsets and fall state on each run, so any player state the caller had is lost.
 */
#include "level_measure.h"

#include <algorithm>
#include <deque>

#include "game/game_loop.h"

namespace glimmet::tools {

namespace {

// Rounds up so a partial last row of rooms still counts: a 40-row level with RoomH 13 gives (40 +
// 12) / 13 = 4 rows, the last one row tall.
constexpr int RoomRows = (LevelSize + RoomH - 1) / RoomH;
// The header's RoomColumns uses a literal width, so this stops the build if it no longer matches
// RoomW.
static_assert(RoomColumns == (LevelSize + RoomW - 1) / RoomW);

bool IsGlimmet(int k) {
    return k >= CellGlimmetRowFirst && k <= CellGlimmetRowLast;
}

// A held-control script: a jump at frame 0 or none, and a direction held from frame `from` for
// `frames` frames.
struct Script {
    bool jump;
    int direction; // -1 left, 1 right, 0 none
    int from, frames;
};

std::vector<Script> Scripts() {
    std::vector<Script> scripts;
    for (int direction : {-1, 1}) {
        scripts.push_back({false, direction, 0, 8}); // one cell's walk
        for (int from : {0, 4, 8, 12, 16, 20, 24, 28, 32, 40, 48})
            for (int frames : {4, 8, 12, 16, 24, 32, 48, 64, 80}) scripts.push_back({true, direction, from, frames});
    }
    // Each direction gives one walk plus 11 start frames times 9 lengths, so with this straight
    // jump, whose end frame is 0, there are 201 scripts in all.
    scripts.push_back({true, 0, 0, 0});
    return scripts;
}

// Runs one script from a standing cell until the player stands again; false when it never does.
bool Play(int x, int y, const Script& s, ArenaSpot& landed) {
    PlayerTX = x;
    PlayerTY = y;
    PlayerOX = 0;
    PlayerOY = 0;
    FallSpeed = 0;
    GroundTime = 16;
    JumpLatch = 0;
    const int scriptEnd = s.from + s.frames;
    for (int frame = 0; frame < 3000; ++frame) {
        bool held = s.direction != 0 && frame >= s.from && frame < scriptEnd;
        MovePlayerWith(held && s.direction < 0, held && s.direction > 0, s.jump && frame < 2);
        // Stood this frame: the landing rule set the fall speed to 0 before gravity added 5.
        bool standing = FallSpeed == 5 && PlayerOY == 0 && IsSolid(ArenaCell(PlayerTX, PlayerTY + 1));
        // Landings before the held direction ends, or before the two jump frames pass, are
        // ignored, so the starting stand itself is not reported: a script from frame 8 for 16
        // frames counts standing only from frame 24 on.
        if (standing && frame >= std::max(scriptEnd, 2)) {
            landed = {PlayerTX, PlayerTY};
            return true;
        }
        // Leaving the level counts as never standing again.
        if (PlayerTY < 0 || PlayerTY >= LevelSize || PlayerTX < 0 || PlayerTX >= LevelSize) return false;
    }
    return false;
}

} // namespace

int RoomOf(int x, int y) {
    return (y / RoomH) * RoomColumns + x / RoomW;
}

bool StandingCell(int x, int y) {
    return x > 0 && y > 0 && x < LevelSize - 1 && y < LevelSize - 1 && !IsSolid(ArenaCell(x, y)) &&
           IsSolid(ArenaCell(x, y + 1));
}

RoomFigures CountRooms() {
    RoomFigures figures;
    for (int room = 0; room < RoomColumns * RoomRows; ++room) {
        int x0 = (room % RoomColumns) * RoomW, y0 = (room / RoomColumns) * RoomH;
        bool rock = true, glimmet = false;
        for (int x = x0; x < std::min(x0 + RoomW, LevelSize); ++x)
            for (int y = y0; y < std::min(y0 + RoomH, LevelSize); ++y) {
                int k = ArenaCell(x, y);
                rock = rock && IsSolid(k);
                glimmet = glimmet || IsGlimmet(k);
            }
        if (rock) continue;
        ++figures.open;
        figures.withGlimmet += glimmet;
    }
    return figures;
}

SpikeFigures CountSpikes() {
    SpikeFigures figures;
    for (int y = 0; y < LevelSize; ++y)
        for (int x = 0; x < LevelSize; ++x) {
            int k = ArenaCell(x, y);
            if (k != CellSpike && k != CellSpike2) continue;
            ++figures.spikes;
            if (x % RoomW == 0 || x % RoomW == RoomW - 1) ++figures.onRoomEdge;
        }
    return figures;
}

std::map<int, int> StartRooms(ArenaSpot designed, int loads) {
    const std::vector<ArenaSpot> candidates = StartCandidates();
    std::map<int, int> counts;
    for (int load = 1; load <= loads; ++load) {
        ArenaSpot s = ChooseStart(candidates, load * 7919, designed);
        ++counts[RoomOf(s.x, s.y)];
    }
    return counts;
}

std::vector<char> ReachableFloors(const std::vector<ArenaSpot>& sources) {
    std::vector<char> seen(static_cast<size_t>(LevelSize) * LevelSize, 0);
    std::deque<ArenaSpot> queue;
    auto push = [&](ArenaSpot c) {
        // Non-standing cells and cells already seen are dropped, so each cell, sources included,
        // is queued and expanded only once.
        if (!StandingCell(c.x, c.y)) return;
        char& s = seen[static_cast<size_t>(c.y) * LevelSize + static_cast<size_t>(c.x)];
        if (s) return;
        s = 1;
        queue.push_back(c);
    };
    for (const ArenaSpot& c : sources) push(c);
    const std::vector<Script> scripts = Scripts();
    while (!queue.empty()) {
        ArenaSpot c = queue.front();
        queue.pop_front();
        for (const Script& s : scripts) {
            ArenaSpot landed;
            if (Play(c.x, c.y, s, landed)) push(landed);
        }
    }
    return seen;
}

} // namespace glimmet::tools
