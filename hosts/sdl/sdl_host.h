// State the desktop host's files share.
#pragma once

#include <SDL.h>

#include <cstring>
#include <string>

namespace sdl_host {

// Whether SDL's video runs on Wayland, whose driver differs from the others
// in what it offers and what it reports.
inline bool OnWayland() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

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

// Shows the picture last presented, dimmed and marked as paused; for a game
// whose frames are held.
void ShowPausedPicture();
// A line shown over the picture for a moment and a half.
void ShowNotice(const std::string& text);
// The next picture is drawn and sent whole: the window system lost what it
// showed, or its framebuffer (an expose, a resize, another monitor).
void RedrawWholePicture();
// Between the whole screen and a window of the picture's size.
void ToggleFullScreen();

// While the clock is held the game sees no time pass; released, it runs on
// from where it stopped.
void HoldClock(bool held);
// How fast the clock runs against the machine's time: 1 but in a playback,
// which keeps pace with it and so plays faster or slower.
void SetClockSpeed(double speed);
double ClockSpeed();

}  // namespace sdl_host
