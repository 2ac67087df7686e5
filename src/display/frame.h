#pragma once
// The frame step every screen ends its frames with: what lies over every screen (score popups,
// settings panel, overlay, pointer, messages), the global hot keys, pacing to 60 frames per second,
// frameskip, the frame-rate measure, and the shutdown on a window close.

#include <array>

namespace glimmet {

extern int OverlayOn;     // the statistics overlay (F12)
extern int SettingsOpen;  // the settings panel is wanted open (Tab)
extern int LastFrameTime; // clock at the end of the previous frame step
extern int FrameTime;     // milliseconds the last frame took
extern int Fps;           // smoothed frames per second
extern int CollectCount;  // what the memory collection step last returned

// The pacing wakes early enough for the work after its wait (music step, messages, present) to end
// the frame on time. That work is measured every frame and smoothed, separately for frames that are
// presented [1] and frames that are not [0]; the margin is the smoothed time, at most 8 ms. A margin
// that follows the measured work keeps a frame at 1/60 s whether the present is slow (an X window
// costs 2 to 5 ms) or fast (no window, or a real graphics card); any fixed margin makes one of them
// run too fast or too slow, and the game's clock, counted in frames, with it.
// The wait itself ends late by up to a millisecond (the clock counts whole milliseconds and a sleep
// overshoots); that lateness is smoothed the same way and added to the margin, so frames average 1/60 s
// instead of always rounding up.
extern std::array<float, 2> AfterWaitWork;
extern std::array<float, 2> WaitLateness;
constexpr float MinPacingMargin = 0, MaxPacingMargin = 8;
float PacingMargin(bool presents);
void NoteAfterWaitWork(bool presented, int ms);  // ms from the end of the wait to the end of the present
void NoteWaitLateness(bool presented, float ms); // ms the wait ended after the time it waited for

void InitializeFrame(); // overlay on, panel closed, pacing from the clock now

// Ends a frame. showCursor 1 draws the mouse pointer. Returns the pause menu's result when it ran in
// this call (PauseContinue or PauseQuit, display/pause_menu.h), else 0. Does not return when the window is
// closed.
int ShowFrame(int showCursor);

// Alt+Enter: the open display switches between window and fullscreen and Setting 1 follows, written to
// the setup file as the settings panel's Apply does. Nothing changes when the switch fails.
void ToggleFullscreen();

// Alt+F4 held, or a request to close the window.
bool QuitRequested();
// The smoothed rate after a frame of frameTime milliseconds.
int NextFps(int fps, int frameTime);

} // namespace glimmet
