// State the desktop host's files share.
#pragma once

#include <SDL.h>

#include <string>

namespace sdl_host {

// The game's window, or null before it is created and after it is destroyed.
SDL_Window* Window();
// Starts SDL's video and event subsystems once; false with the reason when
// there is no display to be had.
bool StartVideo(std::string* why);
// Fits a window and the frame its window manager puts around it into the
// screen's usable area, once that frame is known; called as events arrive.
void FitWindowToItsFrame();
// From here on a SIGHUP ends the game as SIGTERM does, through its shutdown.
void EndOnHangUp();

// Sets up the mouse and the game controllers once SDL's events run, before
// the renderer is made.
void StartInput();
// A close request from the desktop waits to be taken.
bool ClosePending();

// While the clock is held the game sees no time pass; released, it runs on
// from where it stopped.
void HoldClock(bool held);

}  // namespace sdl_host
