// One frame of the game: read the devices, draw, apply every rule in its fixed
// order, flip, and measure the time step for the next frame.
#pragma once

#include <windows.h>

#include <cstdint>

extern uint32_t g_frameStart;
extern uint32_t g_frameEnd;
extern uint32_t g_frameTime;
// The two one-time set-ups of the first frame; never cleared in a game.
extern bool g_itemClockStarted;
extern bool g_itemKindChosen;

int GameFrame(HWND hwnd);

// The advancing rule for shots, napalm and power-ups: the step v * dt rounded
// to a 32-bit float, the sum truncated toward zero.
int Advance(int position, float speed);

// A movement's conversion to whole pixels: truncated toward zero, then wrapped
// modulo 2^32 like the 32-bit adds around it, so that a huge mouse motion or
// frame time gives a defined position rather than an out-of-range conversion.
int TruncateToPixels(double value);
