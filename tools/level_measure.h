#pragma once
// Figures of the current arena that a level designer works to, computed with the game's own code:
// the rooms that hold a glimmet, spikes on a room's first or last column, where the random start
// lands over many simulated loads, and the floor cells a player can reach with the game's movement.

#include <map>
#include <vector>

#include "game/level.h"

namespace glimmet::tools {

// Rooms of RoomW x RoomH cells from the top-left corner of the arena, numbered row by row.
constexpr int RoomColumns = (LevelSize + 17) / 18;
int RoomOf(int x, int y);

struct RoomFigures {
    int open = 0;        // rooms that are not solid rock (at least one cell not solid)
    int withGlimmet = 0; // of them, rooms holding at least one glimmet
};
RoomFigures CountRooms();

struct SpikeFigures {
    int spikes = 0;
    int onRoomEdge = 0; // on a room's first or last column, where a room change sets the player down
};
SpikeFigures CountSpikes();

// How many of `loads` simulated loads put the start in each room; one seed per load, as the clock
// gives one. Uses the start candidates of the current arena; `designed` when none is drawn.
std::map<int, int> StartRooms(ArenaSpot designed, int loads);

// The standing cells (an empty cell on a solid one) a player reaches from `sources` with the game's
// own movement step: from every standing cell, held-control scripts (a step either way, jumps
// straight up and with a direction held for a while from some frame of the jump) are run frame by
// frame until the player stands again. One flag per cell, LevelSize x LevelSize, row by row.
std::vector<char> ReachableFloors(const std::vector<ArenaSpot>& sources);
bool StandingCell(int x, int y);

} // namespace glimmet::tools
