// Game controllers, read as one more mouse and keyboard: the left stick and
// the d-pad move, A and B are the mouse buttons, X the space bar, Start
// Escape, and the shoulders step through the songs by their number keys.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace sdl_host {

// Opens the controllers there are and those plugged in later.
void StartControllers();
// Plugging, unplugging and the shoulder presses.
void HandleControllerEvent(const SDL_Event& event);
// Drops what the controllers did before now: a fresh start after a pause.
void ForgetControllerInput();

// Adds the controllers' keys to the keyboard's state. The keyboard's own
// number keys say which song is on, so that the shoulders step from there.
void AddControllerKeys(uint8_t keys[256]);
// Adds the sticks' and d-pads' motion since the previous read, in mouse
// counts, and the A and B buttons.
void AddControllerMouse(double* dx, double* dy, uint8_t buttons[4]);

}  // namespace sdl_host
