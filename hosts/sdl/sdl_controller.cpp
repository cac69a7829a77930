/*
 * Gathers controller input between the game's reads and merges it into the keyboard and mouse
 * state at each read. HandleControllerEvent opens and closes devices, latches button presses and
 * counts shoulder steps in g_controllers; AddControllerKeys and AddControllerMouse then take what
 * was latched and poll the open controllers for what is held now. The rules for speed, keys and
 * songs are in the pad namespace.
 */
#include "sdl_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "host.h"
#include "pad_rules.h"

namespace {

struct ControllerState {
    bool started = false;
    // Closed when unplugged; SDL_Quit closes the rest, before this record's
    // own end at exit, so the record holds them without owning them.
    std::vector<SDL_GameController*> open;
    pad::SongSteps songs;
    pad::MotionClock motion;
    // Buttons pressed since the game last read them, one bit each: its next
    // read sees them held, even when let go before it.
    uint32_t pressedSinceRead = 0;
};

ControllerState g_controllers;

bool IsOpen(SDL_JoystickID id) {
    for (SDL_GameController* controller : g_controllers.open)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) return true;
    return false;
}

void OpenController(int deviceIndex) {
    // SDL also announces controllers already present at start, which StartControllers opens
    // itself; a second entry for one would double its motion.
    if (!SDL_IsGameController(deviceIndex) || IsOpen(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex)) g_controllers.open.push_back(controller);
}

void CloseController(SDL_JoystickID id) {
    auto& open = g_controllers.open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
            // The erase invalidates the iterator, so the loop must end here.
            open.erase(it);
            return;
        }
    }
}

bool AnyButton(SDL_GameControllerButton button) {
    for (SDL_GameController* controller : g_controllers.open)
        if (SDL_GameControllerGetButton(controller, button)) return true;
    return false;
}

// Held on any controller, or pressed since the last read, which this read takes.
bool TakeButton(SDL_GameControllerButton button) {
    uint32_t bit = 1u << button;
    bool pressed = (g_controllers.pressedSinceRead & bit) != 0;
    // Cleared even while the button is still down, so a tap counts for one read and a hold goes on
    // through AnyButton.
    g_controllers.pressedSinceRead &= ~bit;
    return pressed || AnyButton(button);
}

double Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    // SDL's axes run from -32768 to 32767, so the lowest value would come out just past -1 without
    // the clamp.
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0, -1.0, 1.0);
}

// Counts a second for one controller's stick and d-pad.
void Velocity(SDL_GameController* controller, double* vx, double* vy) {
    auto pressed = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    pad::AddVelocity(Axis(controller, SDL_CONTROLLER_AXIS_LEFTX), Axis(controller, SDL_CONTROLLER_AXIS_LEFTY),
                     pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT), pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                     pressed(SDL_CONTROLLER_BUTTON_DPAD_UP), pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN), vx, vy);
}

}  // namespace

namespace sdl_host {

void StartControllers() {
    if (g_controllers.started) return;
    // Set before SDL is tried, so a failure is reported once and not tried again.
    g_controllers.started = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        host::ReportProblem(std::string("no game controllers: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void HandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
        // Here which is a device index, but on removal it is an instance id, hence the different
        // parameters.
        case SDL_CONTROLLERDEVICEADDED: OpenController(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED: CloseController(event.cdevice.which); break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button < SDL_CONTROLLER_BUTTON_MAX)
                g_controllers.pressedSinceRead |= 1u << event.cbutton.button;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) g_controllers.songs.Step(1);
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) g_controllers.songs.Step(-1);
            break;
        default: break;
    }
}

// The controllers stay open, so a button still held reads as held afterwards; the first motion
// read after this covers no time and moves nothing.
void ForgetControllerInput() {
    g_controllers.songs.Forget();
    g_controllers.motion.Forget();
    g_controllers.pressedSinceRead = 0;
}

void AddControllerKeys(uint8_t keys[256]) {
    g_controllers.songs.AddKeys(keys);
    pad::AddKeys(TakeButton(SDL_CONTROLLER_BUTTON_X), TakeButton(SDL_CONTROLLER_BUTTON_START), keys);
}

void AddControllerMouse(double* dx, double* dy, uint8_t buttons[4]) {
    uint32_t elapsed = g_controllers.motion.StepMs(host::NowMs());
    double vx = 0, vy = 0;
    // Velocities of several controllers add up. One stick at full deflection gives 1200 counts a
    // second, so a 16 ms read adds 19.2 counts, fraction included.
    for (SDL_GameController* controller : g_controllers.open) Velocity(controller, &vx, &vy);
    bool a = TakeButton(SDL_CONTROLLER_BUTTON_A), b = TakeButton(SDL_CONTROLLER_BUTTON_B);
    pad::AddMouse(vx, vy, elapsed, a, b, dx, dy, buttons);
}

}  // namespace sdl_host
