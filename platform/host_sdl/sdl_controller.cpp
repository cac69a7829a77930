#include "sdl_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "dinput.h"
#include "host.h"

namespace {

// A stick at rest seldom reads zero: motion starts past a quarter of its travel.
constexpr double kStickDeadZone = 0.24;
// Counts a second at full deflection; the square of the deflection past the
// dead zone gives fine aim near the middle and the whole screen in well under
// a second at the edge.
constexpr double kStickCountsPerSecond = 1200.0;
constexpr double kDpadCountsPerSecond = 500.0;
// The first read after a long gap (the title slides) moves by no more than this.
constexpr uint32_t kLongestStepMs = 100;
constexpr int kSongCount = 6;

struct ControllerState {
    bool started = false;
    // Closed when unplugged; SDL_Quit closes the rest, before this record's
    // own end at exit, so the record holds them without owning them.
    std::vector<SDL_GameController*> open;
    // The song the game plays, by its number key, and the shoulder presses not yet given to it.
    int currentSong = 1;
    int songSteps = 0;
    bool timed = false;
    uint32_t lastReadMs = 0;
};

ControllerState g_controllers;

bool IsOpen(SDL_JoystickID id) {
    for (SDL_GameController* controller : g_controllers.open)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == id) return true;
    return false;
}

void OpenController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex) || IsOpen(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        g_controllers.open.push_back(controller);
}

void CloseController(SDL_JoystickID id) {
    auto& open = g_controllers.open;
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == id) {
            SDL_GameControllerClose(*it);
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

double Axis(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    return std::clamp(SDL_GameControllerGetAxis(controller, axis) / 32767.0, -1.0, 1.0);
}

// Counts a second for one controller's stick and d-pad.
void Velocity(SDL_GameController* controller, double* vx, double* vy) {
    double x = Axis(controller, SDL_CONTROLLER_AXIS_LEFTX), y = Axis(controller, SDL_CONTROLLER_AXIS_LEFTY);
    double deflection = std::hypot(x, y);
    if (deflection > kStickDeadZone) {
        double strength = std::min(1.0, (deflection - kStickDeadZone) / (1.0 - kStickDeadZone));
        double speed = strength * strength * kStickCountsPerSecond;
        *vx += x / deflection * speed;
        *vy += y / deflection * speed;
    }
    auto pressed = [controller](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) ? 1.0 : 0.0;
    };
    *vx += (pressed(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - pressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) * kDpadCountsPerSecond;
    *vy += (pressed(SDL_CONTROLLER_BUTTON_DPAD_DOWN) - pressed(SDL_CONTROLLER_BUTTON_DPAD_UP)) * kDpadCountsPerSecond;
}

}  // namespace

namespace sdl_host {

void StartControllers() {
    if (g_controllers.started) return;
    g_controllers.started = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        host::ReportProblem(std::string("no game controllers: ") + SDL_GetError());
        return;
    }
    for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
}

void HandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            OpenController(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            CloseController(event.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_RIGHTSHOULDER) ++g_controllers.songSteps;
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_LEFTSHOULDER) --g_controllers.songSteps;
            break;
        default:
            break;
    }
}

void ForgetControllerInput() {
    g_controllers.songSteps = 0;
    g_controllers.timed = false;
}

void AddControllerKeys(uint8_t keys[256]) {
    for (int song = kSongCount; song >= 1; --song) {
        // With several held, the game plays the highest.
        if (keys[DIK_1 + song - 1] & 0x80) {
            g_controllers.currentSong = song;
            break;
        }
    }
    if (g_controllers.songSteps != 0) {
        // The next or previous song's key, down for this one read.
        int index = (g_controllers.currentSong - 1 + g_controllers.songSteps) % kSongCount;
        g_controllers.currentSong = (index + kSongCount) % kSongCount + 1;
        g_controllers.songSteps = 0;
        keys[DIK_1 + g_controllers.currentSong - 1] = 0x80;
    }
    if (AnyButton(SDL_CONTROLLER_BUTTON_X)) keys[DIK_SPACE] = 0x80;
    if (AnyButton(SDL_CONTROLLER_BUTTON_START)) keys[DIK_ESCAPE] = 0x80;
}

void AddControllerMouse(double* dx, double* dy, uint8_t buttons[4]) {
    uint32_t now = host::NowMs();
    uint32_t elapsed = g_controllers.timed ? std::min(now - g_controllers.lastReadMs, kLongestStepMs) : 0;
    g_controllers.timed = true;
    g_controllers.lastReadMs = now;
    double vx = 0, vy = 0;
    for (SDL_GameController* controller : g_controllers.open) Velocity(controller, &vx, &vy);
    *dx += vx * elapsed / 1000.0;
    *dy += vy * elapsed / 1000.0;
    if (AnyButton(SDL_CONTROLLER_BUTTON_A)) buttons[0] = 0x80;
    if (AnyButton(SDL_CONTROLLER_BUTTON_B)) buttons[1] = 0x80;
}

}  // namespace sdl_host
