#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/input.h"

namespace glimmet {

namespace {

// A pad that SDL knows (a game controller) is presented in one fixed order, whatever its driver numbers:
// the buttons below, the axes X, Y = left stick, Z = left trigger, U, V = right stick, R = right
// trigger, and the d-pad as the hat.
constexpr SDL_GameControllerButton PadButtons[] = {
    SDL_CONTROLLER_BUTTON_A,             // 0: south
    SDL_CONTROLLER_BUTTON_B,             // 1: east
    SDL_CONTROLLER_BUTTON_X,             // 2: west
    SDL_CONTROLLER_BUTTON_Y,             // 3: north
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,  // 4
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, // 5
    SDL_CONTROLLER_BUTTON_BACK,          // 6
    SDL_CONTROLLER_BUTTON_START,         // 7
    SDL_CONTROLLER_BUTTON_LEFTSTICK,     // 8
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    // 9
    SDL_CONTROLLER_BUTTON_GUIDE,         // 10
};
constexpr int PadButtonCount = static_cast<int>(std::size(PadButtons));
constexpr SDL_GameControllerAxis PadAxes[6] = {SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,
                                               SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_RIGHTX,
                                               SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};

// The sticks this layer has opened, by SDL instance id. Handles are looked up again on every use,
// so a stick that was unplugged, or an SDL shut down and restarted, never leaves a stale pointer.
std::vector<SDL_JoystickID> OurSticks;
std::vector<SDL_JoystickID> OurPads; // the game controllers opened over some of them

void ForgetDetached() {
    std::erase_if(OurPads, [](SDL_JoystickID id) {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
        if (pad == nullptr) return true;
        if (SDL_GameControllerGetAttached(pad)) return false;
        SDL_GameControllerClose(pad);
        return true;
    });
    std::erase_if(OurSticks, [](SDL_JoystickID id) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(id);
        if (stick == nullptr) return true;
        if (SDL_JoystickGetAttached(stick)) return false;
        SDL_JoystickClose(stick);
        return true;
    });
}

SDL_Joystick* Stick(int port) {
    PumpInput(); // also starts the joystick subsystem
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return nullptr;
    ForgetDetached();
    if (port < 0 || port >= SDL_NumJoysticks()) return nullptr;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(port);
    if (std::find(OurSticks.begin(), OurSticks.end(), id) != OurSticks.end())
        return SDL_JoystickFromInstanceID(id);
    SDL_Joystick* stick = SDL_JoystickOpen(port);
    if (stick != nullptr) OurSticks.push_back(SDL_JoystickInstanceID(stick));
    return stick;
}

// The game controller of a port whose stick SDL has a mapping for, else null (a raw stick). It is
// closed, like the stick, once the stick is unplugged.
SDL_GameController* Pad(int port) {
    SDL_Joystick* stick = Stick(port);
    if (stick == nullptr || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0 || !SDL_IsGameController(port))
        return nullptr;
    SDL_JoystickID id = SDL_JoystickInstanceID(stick);
    if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(id)) return pad;
    SDL_GameController* pad = SDL_GameControllerOpen(port);
    if (pad != nullptr) OurPads.push_back(id);
    return pad;
}

// A hat's bits as a fraction of a turn clockwise from up, -1 centred.
double HatTurn(Uint8 bits) {
    switch (bits) {
    case SDL_HAT_UP:
        return 0.0;
    case SDL_HAT_RIGHTUP:
        return 0.125;
    case SDL_HAT_RIGHT:
        return 0.25;
    case SDL_HAT_RIGHTDOWN:
        return 0.375;
    case SDL_HAT_DOWN:
        return 0.5;
    case SDL_HAT_LEFTDOWN:
        return 0.625;
    case SDL_HAT_LEFT:
        return 0.75;
    case SDL_HAT_LEFTUP:
        return 0.875;
    default:
        return -1.0; // centred, or an impossible mix such as up and down at once
    }
}

} // namespace

int AddPadMappings(const std::string& path) {
    PumpInput();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return 0;
    return std::max(0, SDL_GameControllerAddMappingsFromFile(path.c_str()));
}

bool JoystickIsPad(int port) {
    return Pad(port) != nullptr;
}

int JoystickCount() {
    PumpInput();
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return 0;
    return std::max(0, SDL_NumJoysticks());
}

std::string JoystickName(int port) {
    if (SDL_GameController* pad = Pad(port)) {
        const char* name = SDL_GameControllerName(pad);
        return name != nullptr ? name : "";
    }
    SDL_Joystick* stick = Stick(port);
    const char* name = stick != nullptr ? SDL_JoystickName(stick) : nullptr;
    return name != nullptr ? name : "";
}

int JoystickButtonMask(int port) {
    if (Pad(port) != nullptr) return (1 << PadButtonCount) - 1;
    SDL_Joystick* stick = Stick(port);
    if (stick == nullptr) return 0;
    int buttons = std::clamp(SDL_JoystickNumButtons(stick), 0, 31);
    return static_cast<int>((1u << buttons) - 1u);
}

double JoystickAxis(int port, int axis) {
    if (SDL_GameController* pad = Pad(port)) {
        if (axis < 0 || axis >= 6) return 0.0;
        return std::clamp(SDL_GameControllerGetAxis(pad, PadAxes[axis]) / 32767.0, -1.0, 1.0);
    }
    SDL_Joystick* stick = Stick(port);
    if (stick == nullptr || axis < 0 || axis >= SDL_JoystickNumAxes(stick)) return 0.0;
    return std::clamp(SDL_JoystickGetAxis(stick, axis) / 32767.0, -1.0, 1.0);
}

double JoystickHat(int port) {
    if (SDL_GameController* pad = Pad(port)) {
        auto held = [pad](SDL_GameControllerButton button, Uint8 bit) {
            return SDL_GameControllerGetButton(pad, button) == SDL_PRESSED ? bit : Uint8{0};
        };
        return HatTurn(static_cast<Uint8>(
            held(SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_HAT_UP) | held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_HAT_RIGHT) |
            held(SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_HAT_DOWN) | held(SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_HAT_LEFT)));
    }
    SDL_Joystick* stick = Stick(port);
    if (stick == nullptr || SDL_JoystickNumHats(stick) < 1) return 0.0;
    return HatTurn(SDL_JoystickGetHat(stick, 0));
}

bool JoystickButton(int port, int button) {
    if (SDL_GameController* pad = Pad(port)) {
        if (button < 0 || button >= PadButtonCount) return false;
        return SDL_GameControllerGetButton(pad, PadButtons[button]) == SDL_PRESSED;
    }
    SDL_Joystick* stick = Stick(port);
    if (stick == nullptr || button < 0 || button >= SDL_JoystickNumButtons(stick)) return false;
    return SDL_JoystickGetButton(stick, button) == SDL_PRESSED;
}

} // namespace glimmet
