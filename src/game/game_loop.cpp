#include "game/game_loop.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "audio/sound_effects.h"
#include "base/random.h"
#include "base/state.h"
#include "display/assets.h"
#include "display/frame.h"
#include "display/graphics_mode.h"
#include "display/pause_menu.h"
#include "display/toolkit.h"
#include "game/level.h"
#include "game/score_popups.h"
#include "input/controls.h"
#include "platform/area.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"
#include "scores/dates.h"
#include "scores/name_entry.h"

namespace glimmet {

// Start values: ResetGame.
std::array<int, 31> LevelBest;
int GameBadges;
int Clock;
int Health;
int ShieldTime;
int WarnAt;
int FrameCount;
int BlinkArmed;
int WalkTime;
int GroundTime;
int JumpLatch;
int Facing;
int FallSpeed;
int CamX;
int CamY;
int EndReason;

namespace {

constexpr int ShieldFrames = 360;     // 6 seconds of shield
constexpr int ShieldFadeFrames = 120; // the bubble fades for the last 2 of them
constexpr int SpikeDamage = 20;
constexpr int TimeBonusFrames = 600; // 10 seconds more on the clock
constexpr int WarningFrames = 300;   // the warning beeps sound through the last 5 seconds
constexpr int RoomPixelsW = RoomW * CellPixels;
constexpr int RoomPixelsH = RoomH * CellPixels;

// Floor division, so that the room of a cell left of or above the arena is still the one it lies in.
int RoomStart(int cell, int size) {
    int q = cell / size;
    if (cell % size != 0 && cell < 0) --q;
    return q * size;
}

// Top-left pixel of the room view, so that the room is centred.
int ViewLeft() {
    return ScreenW / 2 - RoomPixelsW / 2;
}
int ViewTop() {
    return ScreenH / 2 - RoomPixelsH / 2;
}

bool JumpHeld() {
    return ControlDown(PadUp, 1) || ControlDown(ButtonLower, 1);
}

// The beep sounds once a second through the last five seconds; a time bonus that lifts the clock above
// them re-arms it.
void SoundWarningBeep() {
    if (Clock > WarningFrames) WarnAt = WarningFrames;
    if (Clock < WarnAt) {
        PlaySfx(SfxWarningBeep, 1, 1, 0);
        WarnAt -= 60;
    }
}

void DrawBackground() {
    ResetDraw();
    SetCol(150, 150, 255);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) DrawImg(WallImage, i * 512, j * 512, 0, 1);
}

// The view jumps one cell a frame toward the player's room.
void MoveCamera() {
    int tx = RoomStart(PlayerTX, RoomW);
    int ty = RoomStart(PlayerTY, RoomH);
    if (CamX < tx) ++CamX;
    if (CamY < ty) ++CamY;
    if (CamX > tx) --CamX;
    if (CamY > ty) --CamY;
}

bool CameraArrived() {
    return CamX == RoomStart(PlayerTX, RoomW) && CamY == RoomStart(PlayerTY, RoomH);
}

void DrawShadows() {
    SetCol(0, 0, 0, 0.4f);
    SetScl(2, 2);
    for (int i = 0; i <= RoomW; ++i)
        for (int j = 0; j <= RoomH; ++j) {
            int k = ArenaCell(CamX + i, CamY + j);
            if (k > 0)
                DrawImg(TileSheet, i * CellPixels + ViewLeft() + 4, j * CellPixels + ViewTop() + 4, k, 2);
        }
}

// The pick-up rules: what touching a cell of kind k does; k is the kind before any change.
void TakeTouchedCell(int x, int y, int k, int px, int py) {
    if (k == CellLedge) {
        SetArenaCell(x, y, CellWall);
        AddOre(20, px + 32, py, 255, 255, 0);
        PlaySfx(SfxLedgeLit, 1, 1, 0);
    }
    if (k >= CellGlimmetRowFirst && k <= CellGlimmetRowLast) {
        SetArenaCell(x, y, CellEmpty);
        Health += 1;
        AddOre(50, px + 32, py, 255, 255, 0);
        PlaySfx(SfxGlimmet, static_cast<float>(RandReal(0.7, 1.3)), 0.6f, 0);
    }
    bool spikes = k == CellSpike || k == CellSpike2;
    if (spikes && ShieldTime == 0) {
        SetArenaCell(x, y, CellEmpty);
        Health -= SpikeDamage;
        PlaySfx(SfxSpikesHurt, 1, 1, 0);
    }
    if (spikes && ShieldTime > 0) {
        SetArenaCell(x, y, CellEmpty);
        AddOre(150, px + 32, py, 255, 255, 0);
        PlaySfx(SfxShield, 1, 1, 0);
    }
    if (k == CellShield) {
        SetArenaCell(x, y, CellEmpty);
        ShieldTime = ShieldFrames;
        PlaySfx(SfxShield, 1, 1, 0);
    }
    if (k == CellTimeBonus) {
        SetArenaCell(x, y, CellEmpty);
        Clock += TimeBonusFrames;
        PlaySfx(SfxTimeBonus, 1, 1, 0);
    }
}

// The cells around the room view, outer columns first: i and j count cells from the view's corner.
constexpr int CellsFromI = -8, CellsToI = 24, CellsFromJ = -3, CellsToJ = 16;

// The room and a dimmed rim of its neighbours.
void DrawCells() {
    ResetDraw();
    SetScl(2, 2);
    for (int i = CellsFromI; i <= CellsToI; ++i)
        for (int j = CellsFromJ; j <= CellsToJ; ++j) {
            int k = ArenaCell(CamX + i, CamY + j);
            if (k <= 0) continue;
            bool inRoom = i >= 0 && i < RoomW && j >= 0 && j < RoomH;
            SetCol(255, 255, 255, inRoom ? 1.0f : 0.75f);
            DrawImg(TileSheet, i * CellPixels + ViewLeft(), j * CellPixels + ViewTop(), k, 1);
        }
}

// The same cells in the same order, each near the player tested pixel for pixel against the player's
// shape (a falling player a little lower) and taken on a touch, also when the budget left it undrawn.
// A touch changes only its own cell, so testing after drawing them all acts as testing each as drawn.
void TakeTouchedCells(int px, int py) {
    for (int i = CellsFromI; i <= CellsToI; ++i)
        for (int j = CellsFromJ; j <= CellsToJ; ++j) {
            int x = CamX + i;
            int y = CamY + j;
            int k = ArenaCell(x, y);
            if (k <= 0) continue;
            int sx = i * CellPixels + ViewLeft();
            int sy = j * CellPixels + ViewTop();
            if (std::abs(sx - px) >= 128 || std::abs(sy - py) >= 128) continue;
            float feetY = static_cast<float>(py + FallSpeed / 16 + 1);
            if (ImagesOverlap(TileSheet, k, static_cast<float>(sx), static_cast<float>(sy), TileSheet, 0,
                              static_cast<float>(px), feetY))
                TakeTouchedCell(x, y, k, px, py);
        }
}

// The player's animation, one step a frame: the standing cycle 0..5 with an occasional blink (6), or
// the walking cycle 10..13 while walking time is left. Returns the frame to draw.
int AnimatePlayer() {
    int f = (FrameCount % 36) / 6;
    if (f == 5 && RandInt(0, 20) == 1) BlinkArmed = 1;
    if (f == 0 && BlinkArmed == 1) f = 6;
    if (f == 1) BlinkArmed = 0;
    if (WalkTime > 0) {
        --WalkTime;
        f = (FrameCount % 24) / 6 + 10;
    }
    return f;
}

void DrawPlayer(int px, int py, int f) {
    ResetDraw();
    SetScl(2, 2);
    if (Facing == 1) {
        DrawImg(TileSheet, px, py, f, 1);
    } else {
        SetScl(-2, 2); // mirrored about the left edge, so drawn one cell further right
        DrawImg(TileSheet, px + CellPixels, py, f, 1);
    }
}

// The bubble, the shield pick-up's picture enlarged and centred on the player.
void DrawShield(int px, int py) {
    if (ShieldTime <= 0) return;
    SetScl(3, 3);
    SetCol(255, 255, 255, ShieldTime < ShieldFadeFrames ? 0.5f : 0.8f);
    DrawImg(TileSheet, px - 16, py - 16, CellShield, 1);
}

void CountDownShield() {
    if (ShieldTime > 0) --ShieldTime;
}

// Solidity of the cell beside the player's cell, read with the position as it is at that moment.
bool SolidBeside(int dx, int dy) {
    return IsSolid(ArenaCell(PlayerTX + dx, PlayerTY + dy));
}

} // namespace

// Each rule reads the neighbouring cells itself: a sideways step may carry the player into the next
// cell, and the fall and landing rules must then see the floor of the cell the player is in now.
void MovePlayerWith(bool left, bool right, bool jump) {
    if (left && (!SolidBeside(-1, 0) || PlayerOX > 4)) {
        PlayerOX -= 8;
        WalkTime = 4;
        Facing = -1;
    }
    if (right && (!SolidBeside(1, 0) || PlayerOX < -4)) {
        PlayerOX += 8;
        WalkTime = 4;
        Facing = 1;
    }
    if (PlayerOX <= -32) {
        PlayerOX += 64;
        --PlayerTX;
    }
    if (PlayerOX > 32) {
        PlayerOX -= 64;
        ++PlayerTX;
    }
    if (FallSpeed > 0 && (!SolidBeside(0, 1) || PlayerOY < 0)) {
        PlayerOY += FallSpeed / 8;
        WalkTime = 2;
    }
    if (FallSpeed < 0 && (!SolidBeside(0, -1) || PlayerOY > -8)) {
        PlayerOY += FallSpeed / 8;
        WalkTime = 2;
    }
    if (SolidBeside(0, 1) && PlayerOY > -9 && PlayerOY < 12 && FallSpeed >= 0) {
        PlayerOY = 0;
        FallSpeed = 0;
        GroundTime = 16;
    }
    if (SolidBeside(0, 1) && PlayerOY > 10 && PlayerOY < 32 && FallSpeed >= 0) {
        PlayerOY -= 6; // pushed up out of a floor it sank into
        GroundTime = 16;
    }
    if (PlayerOY > 32) {
        PlayerOY -= 64;
        ++PlayerTY;
    }
    if (PlayerOY < -32) {
        PlayerOY += 64;
        --PlayerTY;
    }
    FallSpeed = std::min(FallSpeed + 5, 128);
    if (GroundTime > 0) --GroundTime;
    if (GroundTime > 0 && FallSpeed >= 0 && jump && JumpLatch == 0) {
        FallSpeed = -128;
        JumpLatch = 1;
    }
    if (!jump) JumpLatch = 0;
}

namespace {

void MovePlayer() {
    MovePlayerWith(ControlDown(PadLeft, 1), ControlDown(PadRight, 1), JumpHeld());
}

std::string ScoreText(int score) {
    std::string text = "00000000" + std::to_string(score);
    return text.substr(text.size() - 8);
}

std::string ClockText(int clock) {
    int seconds = (clock / 60) % 60;
    return std::to_string(clock / 3600) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds);
}

// The game ends in the frame in which the clock would go below 0.
void CountDownClock() {
    --Clock;
    if (Clock < 0) {
        Clock = 0;
        EndReason = EndSpent;
    }
}

void DrawTopLine() {
    ResetDraw();
    UseFont(1, 5);
    SetCol(100, 255, 255, 0.6f);
    DrawTxt(static_cast<int>(ScreenW * 0.3), 30, ScoreText(GameScore), 1, 1);
    DrawTxt(static_cast<int>(ScreenW * 0.7), 30, ClockText(Clock), 1, 1);
}

// Health stays within 0..100; the game ends when it went below 0 (exactly 0 plays on).
void LimitHealth() {
    if (Health > 100) Health = 100;
    if (Health < 0) {
        Health = 0;
        EndReason = EndSpent;
    }
}

void DrawHealthBar() {
    SetCol(0, 0, 0, 0.4f);
    DrawRect(static_cast<float>(ScreenW / 2 - 402), static_cast<float>(ScreenH - 32), 804, 24);
    SetCol(255, 255, 0, 0.4f);
    DrawRect(static_cast<float>(ScreenW / 2 - 400), static_cast<float>(ScreenH - 30),
             static_cast<float>(Health * 8), 20);
}

void DrawGameOverAt(int dx, int dy) {
    DrawTxt(ScreenW / 2 + dx, ScreenH / 2 + dy, "Game Over", 1, 1);
}

} // namespace

void ResetGame() {
    GameScore = 0;
    GameBadges = 0;
    LevelBest.fill(0);
    Clock = GameFrames;
    Health = 100;
    ShieldTime = 0;
    WarnAt = WarningFrames;
    FrameCount = 0;
    BlinkArmed = 0;
    WalkTime = 0;
    GroundTime = 0;
    JumpLatch = 1;
    Facing = 1;
    FallSpeed = 0;
    // The view starts on the player's own cell, so every game opens with a slide to the room's corner.
    CamX = PlayerTX;
    CamY = PlayerTY;
    EndReason = EndRunning;
}

void BeginGame() {
    LoadLevel();
    ResetGame();
}

void GameFrame() {
    BeginFrame(1);
    SoundWarningBeep();
    DrawBackground();
    MoveCamera();
    DrawShadows();
    int px = (PlayerTX - CamX) * CellPixels + ViewLeft() + PlayerOX;
    int py = (PlayerTY - CamY) * CellPixels + ViewTop() + PlayerOY;
    DrawCells();
    TakeTouchedCells(px, py);
    DrawPlayer(px, py, AnimatePlayer());
    DrawShield(px, py);
    CountDownShield();
    FrameCount = (FrameCount + 1) % FrameCountCycle;
    if (CameraArrived()) MovePlayer();
    CountDownClock();
    DrawTopLine();
    LimitHealth();
    DrawHealthBar();
}

// The frame lives in an off-screen target that a present leaves intact, so the title goes straight
// over the last game frame shown; when frameskip did not show the last one, that is the frame before,
// which a frame drawn aside left in place.
void ShowEndPicture() {
    DrawOffScreen(false);
    PresentFrame(false);
    SetFont(NamedFont[FontTitle96]);
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            ResetDraw();
            SetCol(255, 255, 255, 1);
            DrawGameOverAt(dx, dy);
        }
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) {
            ResetDraw();
            SetCol(8, 8, 8);
            DrawGameOverAt(dx, dy);
        }
    ResetDraw();
    SetCol(255, 255, 0);
    DrawGameOverAt(0, 0);
    PresentFrame(false);
}

Scores GameRecord() {
    Scores record;
    record.Score = GameScore;
    record.Timestamp = DateStamp("");
    record.Badges = GameBadges;
    record.Name = PlayerName;
    for (size_t i = 1; i <= 30; ++i) record.Best[i] = LevelBest[i];
    record.Level = CurrentLevel;
    record.GameMode = CurrentMode;
    record.GameFlags = CurrentFlags;
    if (EndReason == EndQuit) record.Quit = 1;
    return record;
}

void RunGameFrames() {
    while (EndReason == EndRunning) {
        GameFrame();
        if (ShowFrame(MouseMode) == PauseQuit) EndReason = EndQuit;
        if (EndReason != EndRunning) ShowEndPicture();
    }
}

void FinishGame() {
    SleepMs(1500);
    PlayState = 0;
    // Pending while the name is entered: a program closed meanwhile keeps it (see CloseProgram).
    PendingScore = GameRecord();
    EnterName();
    PendingScore = GameRecord(); // dated when the name is confirmed, as a record always is
    AddPendingScore();
    // Kept on disk at once, so a crash or a killed process later in the run loses no game.
    SaveScores();
}

void PlayGame() {
    BeginGame();
    RunGameFrames();
    FinishGame();
}

} // namespace glimmet
