// The game's icon in the sizes of the icon theme, laid out as it is installed:
// FOLDER/hicolor/NxN/apps/APP_ID.png.
// Usage: make_icons FOLDER
#include <cstdio>
#include <string>

#include "art.h"
#include "base/state.h"

int main(int argc, char** argv) {
    using namespace glimmet::tools;
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons FOLDER\n");
        return 2;
    }
    int status = 0;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const std::string folder = std::string(argv[1]) + "/hicolor/" + n + "x" + n + "/apps";
        const std::string file = folder + "/" + glimmet::AppId + ".png";
        if (!MakeFolders(folder) || !WritePng(file, AppIcon(size))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", file.c_str());
            status = 1;
        }
    }
    return status;
}
