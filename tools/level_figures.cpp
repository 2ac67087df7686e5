// Measures a level picture with the game's own code (level_measure.h) and prints the figures a level
// designer works to:
//   rooms     rooms of 18 x 13 cells that are not solid rock, and how many hold at least one glimmet
//   spikes    spikes on a room's first or last column, where a room change sets a running player down
//   starts    where the random start lands over many simulated loads, room by room
//   reach     floor cells a player can stand on, from the start window's floors by the game's own
//             movement; the unreachable ones are listed room by room
//
// Usage: level_figures LEV.png [LOADS] [--unreachable N]   (LOADS 20000 when not given; N rooms listed
// with their unreachable cells, 40 when not given). Exits 1 when the picture cannot be read.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "game/level.h"
#include "level_measure.h"
#include "platform/pixmap.h"

namespace glimmet::tools {
namespace {

std::string RoomName(int room) {
    return "(" + std::to_string(room % RoomColumns) + "," + std::to_string(room / RoomColumns) + ")";
}

void PrintStarts(ArenaSpot designed, int loads) {
    std::map<int, int> counts = StartRooms(designed, loads);
    std::vector<std::pair<int, int>> rooms; // count, room
    for (const auto& [room, count] : counts) rooms.push_back({count, room});
    std::sort(rooms.rbegin(), rooms.rend());
    int atLeast3 = 0;
    for (const auto& r : rooms) atLeast3 += r.first * 100 >= loads * 3;
    std::printf("starts: %zu start candidates; over %d loads the start falls in %zu rooms, %d of them with "
                "3 %% or more, the most in one room %.1f %%\n  ",
                StartCandidates().size(), loads, rooms.size(), atLeast3,
                rooms.empty() ? 0.0 : 100.0 * rooms[0].first / loads);
    for (const auto& [count, room] : rooms) std::printf(" %s %.1f%%", RoomName(room).c_str(), 100.0 * count / loads);
    std::printf("\n");
}

void PrintReach(const std::vector<ArenaSpot>& sources, int listRooms) {
    const std::vector<char> seen = ReachableFloors(sources);
    int floors = 0, reached = 0;
    std::map<int, std::vector<ArenaSpot>> missed;
    for (int y = 1; y < LevelSize - 1; ++y)
        for (int x = 1; x < LevelSize - 1; ++x) {
            if (!StandingCell(x, y)) continue;
            ++floors;
            if (seen[static_cast<size_t>(y) * LevelSize + static_cast<size_t>(x)])
                ++reached;
            else
                missed[RoomOf(x, y)].push_back({x, y});
        }
    std::printf("reach: %d of %d floor cells reachable from the start window (%.1f %%); %d unreachable in "
                "%zu rooms\n",
                reached, floors, 100.0 * reached / std::max(floors, 1), floors - reached, missed.size());
    int listed = 0;
    for (const auto& [room, cells] : missed) {
        if (listed++ == listRooms) {
            std::printf("  ... and %zu more rooms\n", missed.size() - static_cast<size_t>(listRooms));
            break;
        }
        std::printf("  room %s, %zu cells:", RoomName(room).c_str(), cells.size());
        for (const ArenaSpot& c : cells) std::printf(" %d,%d", c.x, c.y);
        std::printf("\n");
    }
}

} // namespace
} // namespace glimmet::tools

int main(int argc, char** argv) {
    using namespace glimmet;
    using namespace glimmet::tools;
    if (argc < 2) {
        std::fprintf(stderr, "usage: level_figures LEV.png [LOADS] [--unreachable N]\n");
        return 2;
    }
    int loads = 20000, listRooms = 40;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unreachable") == 0 && i + 1 < argc)
            listRooms = std::atoi(argv[++i]);
        else
            loads = std::max(1, std::atoi(argv[i]));
    }
    if (PixmapEmpty(LoadPixmap(argv[1]))) {
        std::fprintf(stderr, "level_figures: cannot read %s\n", argv[1]);
        return 1;
    }
    BuildLevelFromPicture(argv[1]);
    const ArenaSpot designed{PlayerTX, PlayerTY};
    RoomFigures rooms = CountRooms();
    std::printf("rooms: %d not solid rock, %d of them with a glimmet (%.1f %%)\n", rooms.open, rooms.withGlimmet,
                100.0 * rooms.withGlimmet / std::max(rooms.open, 1));
    SpikeFigures spikes = CountSpikes();
    std::printf("spikes: %d, %d of them on a room's first or last column\n", spikes.spikes, spikes.onRoomEdge);
    PrintStarts(designed, loads);
    std::vector<ArenaSpot> sources = StartCandidates();
    sources.push_back(designed);
    PrintReach(sources, listRooms);
    return 0;
}
