// The page's side of the web host: the canvas, the cards over it and the
// animation frames, in page.js; these are the calls the host makes into it.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_changes.h"

namespace web_page {

void SetTitle(const char* caption);
void SetPictureSize(int width, int height);
void SetCursorVisible(bool visible);
// RGBA bytes, width x height, top-down, of which only the parts given are
// new since the picture before.
void ShowPicture(const uint32_t* rgba, int width, int height, const std::vector<host::PictureRect>& parts);
// Returns at the next animation frame due at a 60 Hz cadence, letting the browser run meanwhile.
void AwaitFrame();
// Returns once Resume is called, at the end of a pause, letting the browser run meanwhile.
void AwaitResume();
void Resume();
// The card over a game paused by a lost pointer lock.
void ShowPaused();
void HidePaused();
// Asks for the mouse, from within a click; a refusal leaves the pointer's own motion.
void RequestPointerLock();
// Hands the mouse back, where the page holds it.
void ExitPointerLock();
// Picture pixels per CSS pixel of the canvas as it is shown.
double PictureScale();
bool HasFocus();
double WallClockMs();
// The first click: sound may start, the "click to play" card goes.
void Start();
// The game has ended with this exit code: the final card.
void ShowGameOver(int exitCode);
void ShowMessage(const char* caption, const char* text);
void ReportProblem(const char* line);

}  // namespace web_page

namespace web_host {

// Starts the clock and listens to the page's input events.
void Start();
// The game has ended with this exit code: the final card.
void ShowGameOver(int exitCode);

}  // namespace web_host
