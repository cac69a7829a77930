// The drawing primitives every part of the game draws with, and the 16-bit colour packing.
#pragma once

#include <ddraw.h>

#include <cstdint>

uint16_t PackRgb565(int red, int green, int blue);
int DrawDot(int x, int y, int red, int green, int blue, LPDIRECTDRAWSURFACE7 surface, int radius);
void DrawRing(LPDIRECTDRAWSURFACE7 surface, int centerX, int centerY, int radius, int red, int green, int blue,
              int dotRadius);
int DrawSprite(int x, int y, LPDIRECTDRAWSURFACE7 sprite, LPDIRECTDRAWSURFACE7 target, int margin, DWORD keyLow,
               DWORD keyHigh);
int DrawLabel(LPDIRECTDRAWSURFACE7 surface, const char* text, int x, int y);
int ClearSurface(LPDIRECTDRAWSURFACE7 surface, int red, int green, int blue);
