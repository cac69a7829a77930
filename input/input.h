// The system keyboard and mouse, read once per frame as immediate state.
#pragma once

#include <dinput.h>
#include <windows.h>

extern LPDIRECTINPUT8A g_dinput;
extern LPDIRECTINPUTDEVICE8A g_keyboard;
extern LPDIRECTINPUTDEVICE8A g_mouseDevice;
extern BYTE g_keys[256];
extern DIMOUSESTATE g_mouse;

int InputInit(HWND hwnd);
void InputShutdown();

// True when bit 7 of a key or button byte says it is down.
inline bool IsDown(BYTE state) { return (state & 0x80) != 0; }
