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
