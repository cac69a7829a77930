// Game controllers on the web host, through the browser's Gamepad API with
// its standard mapping, played as on the desktop (pad_rules.h): the left
// stick and the d-pad steer, A fires, B the napalm, X the bomb, the shoulders
// step through the songs and Start quits. The on-screen song button steps
// the same way.
#pragma once

#include <cstdint>

namespace web_pads {

// Reads the controllers once a frame, with the keyboard, and adds their keys.
void AddKeys(uint8_t keys[256]);
// Adds their motion since the last read in mouse counts, and their buttons.
void AddMouse(double* dx, double* dy, uint8_t buttons[4]);
// The next song, or the previous for -1, at the next read.
void StepSong(int by);
// Drops what they did before now: a fresh start after a pause.
void Forget();

}  // namespace web_pads
