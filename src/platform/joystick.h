#pragma once
// Joysticks through SDL's joystick API, numbered by port from 0 in SDL's order.
//
// Axes 0..5 are called X, Y, Z, U, V and R; they are SDL's axes 0..5, which on Linux come in the
// kernel's order (X, Y, Z, Rx, Ry, Rz) for most sticks. Readings run from -1 to 1; a missing axis
// reads 0. The hat reads the direction as a fraction of a turn clockwise from up (0 up, 0.125 up-right,
// 0.25 right, ... 0.875 up-left) and -1 when centred. A stick without a hat reads 0, never -1, so a
// census that takes "reads -1 at rest" as "has a hat" finds none. Reads pump the input like every
// other input query (see input.h).

//
// A pad that SDL knows (its built-in mappings, SDL_GAMECONTROLLERCONFIG, and mapping files added with
// AddPadMappings) goes through SDL's game controller interface and is presented in one fixed order, so
// that a binding means the same on every known pad: buttons 0 south, 1 east, 2 west, 3 north, 4 and 5
// the left and right shoulders, 6 back, 7 start, 8 and 9 the stick presses, 10 the guide button; axes
// X, Y the left stick, Z the left trigger, U, V the right stick, R the right trigger; the hat the
// d-pad. Other sticks are read raw.
//
// Sticks plugged in or out while the program runs are seen at once: the count and the ports follow.

#include <string>

namespace glimmet {

// Reads a file of SDL game controller mappings; the number of mappings added, 0 when none or no file.
int AddPadMappings(const std::string& path);
bool JoystickIsPad(int port); // presented in the fixed order above

int JoystickCount();
std::string JoystickName(int port);      // "" for a port with no stick
int JoystickButtonMask(int port);        // 2^n - 1 for n buttons (at most 31 counted)
double JoystickAxis(int port, int axis); // axis 0..5 = X, Y, Z, U, V, R
double JoystickHat(int port);
bool JoystickButton(int port, int button);

} // namespace glimmet
