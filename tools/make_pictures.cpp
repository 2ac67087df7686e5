// Draws every picture of the game data.
// Usage: make_pictures COMMON_FOLDER GAME_FOLDER
#include <cstdio>
#include <string>

#include "art.h"

int main(int argc, char** argv) {
    using namespace glimmet::tools;
    // Wrong usage exits with 2, which keeps it apart from 1 for a folder or write failure.
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_pictures COMMON_FOLDER GAME_FOLDER\n");
        return 2;
    }
    std::string common = argv[1], game = argv[2];
    // Both folders are made before any picture is written.
    if (!MakeFolders(common) || !MakeFolders(game)) {
        std::fprintf(stderr, "make_pictures: cannot make the folders\n");
        return 1;
    }
    struct Out {
        std::string path;
        Image (*draw)();
    };
    // Each picture is drawn only when the loop reaches it and calls its function.
    const Out outs[] = {
        {game + "/gfx.png", TileSheet},        {common + "/icons.png", IconStrip},
        {common + "/logo.png", FrameworkLogo}, {common + "/Brindle.png", SiteLogo},
        {game + "/logo.png", TitleLogo},       {game + "/menu.png", MenuArt},
        {game + "/badges.png", BadgeStrip},    {game + "/wall.png", Backdrop},
    };
    int status = 0;
    // The window's icon.
    if (!WritePng(game + "/icon.png", AppIcon(64))) {
        std::fprintf(stderr, "make_pictures: cannot write %s/icon.png\n", game.c_str());
        status = 1;
    }
    // A failed write is reported and the loop goes on, so the other pictures are still written and
    // the status ends as 1.
    for (const Out& o : outs) {
        if (!WritePng(o.path, o.draw())) {
            std::fprintf(stderr, "make_pictures: cannot write %s\n", o.path.c_str());
            status = 1;
        }
    }
    return status;
}
