#pragma once
// The game: one run through the arena against the clock, started from the title screen. A game is
// counted in frames at 60 a second: the view shows one room of 18 x 13 cells at a time, the player
// runs, jumps, grabs glimmet, lights ledges and dodges spikes until the clock or the health runs out or
// "Quit" is chosen in the pause menu; then the name is entered and the result becomes a score record.

#include <array>

#include "scores/score_file.h"

namespace glimmet {

// The best results of the level, slots 1..30; all 0 in this game.
extern std::array<int, 31> LevelBest;

constexpr int RoomW = 18;            // cells of one room across
constexpr int RoomH = 13;            // and down
constexpr int CellPixels = 64;       // a cell is a 32-pixel tile drawn at scale 2
constexpr int GameFrames = 5400;     // 90 seconds of clock
constexpr int FrameCountCycle = 576; // a multiple of the standing (36) and walking (24) cycles

// The state of the game in play (all set by ResetGame).
extern int GameBadges; // badges earned in this game; nothing sets one in this game
extern int Clock;      // frames left
extern int Health;     // 0..100
extern int ShieldTime; // frames of shield left
extern int WarnAt;     // clock value of the next warning beep
extern int FrameCount; // animation counter, modulo FrameCountCycle
extern int BlinkArmed; // a blink is pending
extern int WalkTime;   // frames of walking animation left
extern int GroundTime; // frames during which a jump may start
extern int JumpLatch;  // set until both jump controls are released
extern int Facing;     // 1 right, -1 left
extern int FallSpeed;  // eighths of a pixel per frame, positive is down, -128..128
extern int CamX, CamY; // arena cell shown at the room view's top-left corner
extern int EndReason;  // EndRunning, EndSpent or EndQuit

// Values of EndReason.
constexpr int EndRunning = 0; // the game goes on
constexpr int EndSpent = 1;   // the clock or the health ran out
constexpr int EndQuit = 99;   // "Quit" chosen in the pause menu

// The start values of a game: score, badges, best results cleared, the clock full, the view on the
// player's cell. The program's start values too.
void ResetGame();

// The level loaded (with a new start), then ResetGame.
void BeginGame();
// The frame steps before ShowFrame, in this order: clear, warning beep, backdrop, camera, shadows,
// cells, touches taken, player, shield bubble and its countdown, movement, clock, top line, health
// limits, health bar.
void GameFrame();
// The movement step of a frame with these controls held (left, right, either jump control): the
// game's own rules, which tools also run to find where a player can go.
void MovePlayerWith(bool left, bool right, bool jump);
// "Game Over" drawn over the last game frame, presented plainly.
void ShowEndPicture();
// The record of the game just ended, for the current player name and date.
Scores GameRecord();

// Game frames until the game ends, the last one followed by the end picture.
void RunGameFrames();
// After the end picture: the pause with no frames shown, the name entry, and the record added to the
// score list and saved.
void FinishGame();

// Plays one game (BeginGame, RunGameFrames, FinishGame) and returns when it is over and the result has
// been recorded (and saved).
void PlayGame();

} // namespace glimmet
