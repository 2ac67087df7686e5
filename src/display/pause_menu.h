#pragma once
// The pause menu: the frozen game picture wobbling behind a shower of the window title, with
// "Continue" and "Quit".

namespace glimmet {

// What the menu returns.
constexpr int PauseContinue = 1;
constexpr int PauseQuit = 99;

int PauseMenu(); // PauseContinue or PauseQuit

} // namespace glimmet
