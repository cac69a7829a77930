// The objects behind GDI handles, shared by the GDI, window manager and
// DirectDraw stand-ins. Not part of the game's interface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "bitmap_file.h"
#include "win_types.h"

class IDirectDrawSurface7;

// A decoded picture, shared by every bitmap loaded from the same unchanged
// file. Once a surface has been filled from it whole, that surface's pixels
// are remembered here, so that the next surface made from it shares them
// instead of holding a copy of its own: twenty saucers, one picture.
struct DecodedPicture {
    BitmapPixels picture;
    mutable std::weak_ptr<const std::vector<uint16_t>> surfacePixels;
};

struct HBITMAP__ {
    int width;
    int height;
    std::shared_ptr<const DecodedPicture> image;
    const uint32_t* Pixels() const { return image->picture.pixels.data(); }  // 0x00RRGGBB, top-down
};

struct HBRUSH__ {
    COLORREF color;
};

struct HDC__ {
    HBITMAP selected = nullptr;              // memory device contexts
    IDirectDrawSurface7* surface = nullptr;  // device contexts on a surface
    COLORREF textColor = 0x00000000;
    int backgroundMode = 2;  // OPAQUE, as on a fresh context
};

namespace gdi {

// GDI objects live in a registry so that a stale or foreign handle is
// refused instead of followed.
HBITMAP AdoptBitmap(std::unique_ptr<HBITMAP__> bitmap);
bool IsBitmap(HGDIOBJ object);
bool IsDeviceContext(HDC dc);
HDC CreateSurfaceDC(IDirectDrawSurface7* surface);
void DestroySurfaceDC(HDC dc);
// How many bitmaps and device contexts exist; lets tests see that nothing leaked.
int LiveObjectCount();

// Draws text in the default font onto RGB565 pixels; implemented with a glyph cache.
// Returns the part of the picture it may have written, on the picture.
RECT DrawText(uint16_t* pixels, int width, int height, int x, int y, const char* text, int length, COLORREF color);

}  // namespace gdi
