/*
 * Turns the browser's gamepad readings into the game's keys, mouse motion and buttons. AddKeys
 * samples the pads into shared state and AddMouse works from that same sample, so the keyboard has
 * to be read first in a frame. Song steps from the shoulders and from StepSong gather in one
 * place, which AddKeys hands on.
 */
#include "web_pads.h"

#include <emscripten/html5.h>

#include <string>
#include <vector>

#include "host.h"
#include "pad_rules.h"

namespace {

// The standard mapping's buttons and axes.
enum Button {
    kA = 0,
    kB = 1,
    kX = 2,
    kLeftShoulder = 4,
    kRightShoulder = 5,
    kStart = 9,
    kDpadUp = 12,
    kDpadDown = 13,
    kDpadLeft = 14,
    kDpadRight = 15
};

struct Pads {
    std::vector<EmscriptenGamepadEvent> read;
    // Shoulders held at the last read, by pad, so that a press steps once.
    std::vector<uint8_t> shouldersHeld;
    pad::SongSteps songs;
    pad::MotionClock motion;
};

Pads g_pads;

bool Pressed(const EmscriptenGamepadEvent& pad, int button) {
    // A button the pad doesn't have counts as let go.
    return button < pad.numButtons && pad.digitalButton[button];
}

double Axis(const EmscriptenGamepadEvent& pad, int axis) { return axis < pad.numAxes ? pad.axis[axis] : 0.0; }

bool AnyPressed(int button) {
    for (const EmscriptenGamepadEvent& pad : g_pads.read)
        if (Pressed(pad, button)) return true;
    return false;
}

void Sample() {
    // Cleared before the sampling can fail, so a failed read leaves no pad's old buttons or stick
    // in force.
    g_pads.read.clear();
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    int count = emscripten_get_num_gamepads();
    g_pads.shouldersHeld.resize(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent pad;
        if (emscripten_get_gamepad_status(i, &pad) != EMSCRIPTEN_RESULT_SUCCESS || !pad.connected) continue;
        // Another layout's buttons mean other things: only the standard one plays.
        if (std::string(pad.mapping) != "standard") continue;
        uint8_t held = uint8_t(Pressed(pad, kLeftShoulder) | Pressed(pad, kRightShoulder) << 1);
        // Only newly pressed shoulders remain: left held before (1) and both held now (3) gives 2,
        // a single step forward.
        uint8_t pressed = held & ~g_pads.shouldersHeld[size_t(i)];
        g_pads.shouldersHeld[size_t(i)] = held;
        if (pressed & 1) g_pads.songs.Step(-1);
        if (pressed & 2) g_pads.songs.Step(1);
        g_pads.read.push_back(pad);
    }
}

}  // namespace

namespace web_pads {

void AddKeys(uint8_t keys[256]) {
    Sample();
    g_pads.songs.AddKeys(keys);
    pad::AddKeys(AnyPressed(kX), AnyPressed(kStart), keys);
}

void AddMouse(double* dx, double* dy, uint8_t buttons[4]) {
    uint32_t elapsed = g_pads.motion.StepMs(host::NowMs());
    double vx = 0, vy = 0;
    // All pads feed one velocity, so the elapsed time is applied once however many are connected.
    for (const EmscriptenGamepadEvent& pad : g_pads.read)
        pad::AddVelocity(Axis(pad, 0), Axis(pad, 1), Pressed(pad, kDpadLeft), Pressed(pad, kDpadRight),
                         Pressed(pad, kDpadUp), Pressed(pad, kDpadDown), &vx, &vy);
    pad::AddMouse(vx, vy, elapsed, AnyPressed(kA), AnyPressed(kB), dx, dy, buttons);
}

void StepSong(int by) { g_pads.songs.Step(by); }

// The held shoulders are kept, so one held right through a pause doesn't step again.
void Forget() {
    g_pads.songs.Forget();
    g_pads.motion.Forget();
}

}  // namespace web_pads
