// State the desktop host's files share.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <optional>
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
[[nodiscard]] bool StartVideo(std::string* why);
// Fits a window and the frame its window manager puts around it into the
// screen's usable area, once that frame is known; called as events arrive.
void FitWindowToItsFrame();
// False, with the reason, for a Wayland compositor that offers no seat (no
// keyboard or pointer): SDL's Wayland video would crash there. True where
// there is no compositor to ask.
[[nodiscard]] bool WaylandOffersASeat(std::string* why);
// From here on a SIGHUP ends the game as SIGTERM does, through its shutdown.
void EndOnHangUp();

// Sets up the mouse and the game controllers once SDL's events run, before
// the renderer is made.
void StartInput();
// Drops the motion, its leftover fractions and the controllers' presses not
// yet read: the devices as a fresh acquire gives them, with nothing from before.
void ForgetInput();
// A close request from the desktop waits to be taken.
bool ClosePending();
// The game's window is new: its title comes first, until the game first
// reads the keyboard.
void StartTitle();

// Shows the picture last presented, dimmed and marked as paused, saying what
// plays on: the pause key, or the focus coming back; for a game whose frames
// are held.
void ShowPausedPicture(bool byKey);
// The game's picture last presented, before any scaling or notice; null
// before the first and after the display is closed.
const uint16_t* ShownPicture(int* width, int* height);
// Saves that picture as a PNG in the player's pictures folder, and says so
// over the picture (F12).
void SaveScreenshot();
// A line shown over the picture for a moment and a half.
void ShowNotice(const std::string& text);
// Shows the picture again when a notice has come or gone since it was shown,
// for the title's slides, each of which stays for seconds.
void ShowNoticeChange();
// The next picture is drawn and sent whole: the window system lost what it
// showed, or its framebuffer (an expose, a resize, another monitor).
void RedrawWholePicture();
// Between the whole screen and a window of the picture's size.
void ToggleFullScreen();

// What the player chose with the host's keys during the game, where it ended
// otherwise than it started: for the entry to keep for the next start.
struct ChoicesInPlay {
    std::optional<bool> windowed;
    std::optional<bool> muted;
};
ChoicesInPlay ChoicesMadeInPlay();

// While the clock is held the game sees no time pass; released, it runs on
// from where it stopped.
void HoldClock(bool held);
// How fast the clock runs against the machine's time: 1 but in a playback,
// which keeps pace with it and so plays faster or slower.
void SetClockSpeed(double speed);
double ClockSpeed();

}  // namespace sdl_host
