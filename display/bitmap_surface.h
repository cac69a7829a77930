// Bitmaps loaded by name into off-screen surfaces of their own size.
#pragma once

#include <ddraw.h>
#include <windows.h>

LPDIRECTDRAWSURFACE7 LoadBitmapSurface(const char* name);
LPDIRECTDRAWSURFACE7 LoadBitmapSurfaceEx(LPDIRECTDRAW7 device, const char* name, int width, int height);
HRESULT CopyBitmapToSurface(LPDIRECTDRAWSURFACE7 surface, HBITMAP bitmap, int x, int y, int width, int height);
