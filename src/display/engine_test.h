#pragma once
// The engine test: each time the display opens, the two logos slide in while ever larger batches of
// invisible sprites are drawn; the largest batch the machine still draws fast enough sets the
// per-frame draw budgets. A machine below the lower bound is switched to frameskip.

namespace glimmet {

extern int TargetFps; // 60, or 30 with frameskip

// Said on screen when the test switches frameskip on, and logged when a later test, having kept the
// pace, switches it off again.
inline constexpr const char* FrameskipOnMessage = "Frameskip on: too slow for 60 frames a second";
inline constexpr const char* FrameskipOffLine = "\tFrameskip Off, the test kept the pace at 60fps.";

// A knob for maintainers and tests, to have either outcome on any machine: with the environment
// variable GLIMMET_ENGINE_TEST_SPRITES set to a number N from 0 up, every batch of up to N sprites
// keeps the pace and every larger one falls short, whatever the machine measures (the log says so).
inline constexpr const char* FixedSpritesVariable = "GLIMMET_ENGINE_TEST_SPRITES";

void EngineTest(int targetFps, int spriteScale);

} // namespace glimmet
