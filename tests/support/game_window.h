// The game's main window as its entry point makes it, for programs that drive
// the game's routines themselves: the tests and the benchmarks.
#pragma once

#include <windows.h>

// Registers the game's window class and creates its window, as the entry point does.
HWND CreateGameWindow();
