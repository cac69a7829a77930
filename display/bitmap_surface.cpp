/*
 * Turns a named bitmap into an off-screen DirectDraw surface. The picture passes through a GDI
 * bitmap that lives only until CopyBitmapToSurface has stretched it onto the new surface. The
 * caller owns the returned surface and must release it; nullptr means the bitmap or the surface
 * could not be made.
 */
#include "display/bitmap_surface.h"

#include <cstring>

#include "display/display.h"

// Needs g_ddraw from DisplayInit; while that is null the result is nullptr.
LPDIRECTDRAWSURFACE7 LoadBitmapSurface(const char* name) { return LoadBitmapSurfaceEx(g_ddraw, name, 0, 0); }

LPDIRECTDRAWSURFACE7 LoadBitmapSurfaceEx(LPDIRECTDRAW7 device, const char* name, int width, int height) {
    // The executable's own resources come first, then a file of that name.
    auto bitmap = static_cast<HBITMAP>(
        LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, width, height, LR_CREATEDIBSECTION));
    if (bitmap == nullptr)
        bitmap = static_cast<HBITMAP>(
            LoadImageA(nullptr, name, IMAGE_BITMAP, width, height, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return nullptr;

    // The surface takes its size from the loaded bitmap, because width and height may be 0, which
    // keeps the picture's own size.
    BITMAP info;
    std::memset(&info, 0, sizeof info);
    GetObjectA(bitmap, sizeof info, &info);

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = DWORD(info.bmWidth);
    desc.dwHeight = DWORD(info.bmHeight);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;

    LPDIRECTDRAWSURFACE7 surface = nullptr;
    if (device == nullptr || device->CreateSurface(&desc, &surface, nullptr) != DD_OK) {
        DeleteObject(bitmap);
        return nullptr;
    }
    CopyBitmapToSurface(surface, bitmap, 0, 0, 0, 0);
    DeleteObject(bitmap);
    return surface;
}

HRESULT CopyBitmapToSurface(LPDIRECTDRAWSURFACE7 surface, HBITMAP bitmap, int x, int y, int width, int height) {
    if (bitmap == nullptr || surface == nullptr) return E_FAIL;
    // Restore brings back a lost surface's memory but not its picture, which the copy below
    // supplies.
    surface->Restore();

    HDC memoryDC = CreateCompatibleDC(nullptr);
    if (memoryDC == nullptr) OutputDebugStringA("createcompatible dc failed\n");
    SelectObject(memoryDC, bitmap);

    BITMAP info;
    std::memset(&info, 0, sizeof info);
    GetObjectA(bitmap, sizeof info, &info);
    // A 0 takes the bitmap's full side. The source is stretched over the whole surface, so 32 x 32
    // pixels on a 64 x 64 surface come out doubled.
    int sourceWidth = width != 0 ? width : info.bmWidth;
    int sourceHeight = height != 0 ? height : info.bmHeight;

    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_HEIGHT | DDSD_WIDTH;
    surface->GetSurfaceDesc(&desc);

    HDC surfaceDC;
    HRESULT result = surface->GetDC(&surfaceDC);
    if (SUCCEEDED(result)) {
        StretchBlt(surfaceDC, 0, 0, int(desc.dwWidth), int(desc.dwHeight), memoryDC, x, y, sourceWidth, sourceHeight,
                   SRCCOPY);
        surface->ReleaseDC(surfaceDC);
    }
    // The DC goes before the caller deletes the bitmap, since GDI does not delete one that is
    // still selected.
    DeleteDC(memoryDC);
    return result;
}
