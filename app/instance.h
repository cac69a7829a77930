// The module handle the entry point was given, which the device interfaces ask for.
#pragma once

#include <windows.h>

extern HINSTANCE g_hInstance;
