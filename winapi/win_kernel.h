// Kernel services: module handle, debugger output, sleeping, the entry point.
#pragma once

#include "win_types.h"

HMODULE GetModuleHandleA(LPCSTR name);
void OutputDebugStringA(LPCSTR text);
void Sleep(DWORD milliseconds);

// The game's entry point, which the host's main() calls.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);
