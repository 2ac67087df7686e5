#pragma once
// What the display framework runs of the subsystems built on top of it: the frame step draws the score
// popups and runs the shutdown on a window close, the frame step and the settings panel write the setup
// file, and the asset loading reads the score file. Those live in the game, app and scores folders,
// which include the display, so the program installs them here at start instead of the display
// including them. A hook left empty does nothing, which is what a test of the display alone wants.

namespace glimmet {

struct DisplayHooks {
    void (*drawPopups)() = nullptr;   // the score popups, first thing of every frame step
    void (*saveSetup)() = nullptr;    // the setup file written back (Tab, Apply in the settings panel)
    void (*loadScores)() = nullptr;   // the local score file read, last of the framework's assets
    void (*closeProgram)() = nullptr; // the shutdown on Alt+F4 or a window close; does not return
};

extern DisplayHooks Hooks;

// Runs a hook when one is installed.
void RunHook(void (*hook)());

} // namespace glimmet
