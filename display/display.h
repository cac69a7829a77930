// The display device: exclusive full screen with a flip chain and a clipper.
#pragma once

#include <ddraw.h>
#include <windows.h>

extern LPDIRECTDRAW7 g_ddraw;
extern LPDIRECTDRAWSURFACE7 g_primary;
extern LPDIRECTDRAWSURFACE7 g_backBuffer;
extern LPDIRECTDRAWCLIPPER g_clipper;

int DisplayInit(int width, int height, int bitsPerPixel, HWND hwnd);
void DisplayShutdown();
