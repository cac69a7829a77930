/*
 * Carries out GDI calls on decoded 32-bit pictures and RGB565 DirectDraw surfaces. Bitmaps and
 * device contexts sit in registries, where a handle is looked up before it is followed. A picture
 * reaches a surface when its bitmap is selected into a memory context and StretchBlt copies from
 * there to a context made for the surface; text is drawn straight onto the surface's pixels. The
 * registries are plain globals without locks, so calls must not overlap between threads.
 */
#include "win_gdi.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "ddraw.h"
#include "gdi_objects.h"

namespace {

std::unordered_map<void*, std::unique_ptr<HBITMAP__>> g_bitmaps;
// Only a few device contexts are ever alive at once. A released one is kept
// for the next request, so the texts drawn in every frame allocate nothing.
std::vector<std::unique_ptr<HDC__>> g_deviceContexts;
// FindDC does not search here, so a released handle is refused until NewDC hands the same object
// out again.
std::vector<std::unique_ptr<HDC__>> g_spareContexts;
HBRUSH__ g_blackBrush{0x00000000};

// GDI's conversion to a 16-bit surface drops the low bits of each component.
uint16_t ToRgb565(uint32_t rgb) {
    uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // Keeps 5, 6 and 5 bits: 0x00FF8040 gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
    return uint16_t(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}

HDC NewDC() {
    std::unique_ptr<HDC__> dc;
    if (g_spareContexts.empty()) {
        dc = std::make_unique<HDC__>();
    } else {
        // A reused context still holds the bitmap, surface and colours of its last use, hence the
        // reset below.
        dc = std::move(g_spareContexts.back());
        g_spareContexts.pop_back();
        *dc = HDC__();
    }
    g_deviceContexts.push_back(std::move(dc));
    // Growth of the vector moves the owning pointers, not the contexts, so the handle stays valid.
    return g_deviceContexts.back().get();
}

std::vector<std::unique_ptr<HDC__>>::iterator FindDC(HDC dc) {
    return std::find_if(g_deviceContexts.begin(), g_deviceContexts.end(),
                        [dc](const std::unique_ptr<HDC__>& live) { return live.get() == dc; });
}

void RetireDC(HDC dc) {
    auto found = FindDC(dc);
    if (found == g_deviceContexts.end()) return;
    // The last entry fills the gap, so order is not kept. If the retired context is itself last,
    // its entry is already null when moved onto itself, and is then popped.
    g_spareContexts.push_back(std::move(*found));
    *found = std::move(g_deviceContexts.back());
    g_deviceContexts.pop_back();
}

}  // namespace

namespace gdi {

HBITMAP AdoptBitmap(std::unique_ptr<HBITMAP__> bitmap) {
    HBITMAP handle = bitmap.get();
    g_bitmaps[handle] = std::move(bitmap);
    return handle;
}

bool IsBitmap(HGDIOBJ object) { return object != nullptr && g_bitmaps.count(object) != 0; }

bool IsDeviceContext(HDC dc) { return dc != nullptr && FindDC(dc) != g_deviceContexts.end(); }

HDC CreateSurfaceDC(IDirectDrawSurface7* surface) {
    HDC dc = NewDC();
    // A non-null surface is what marks this kind of context. The pointer is bare and takes no
    // reference here, so the context must be destroyed before its surface.
    dc->surface = surface;
    return dc;
}

void DestroySurfaceDC(HDC dc) { RetireDC(dc); }

// Spare contexts are left out, since they count as released.
int LiveObjectCount() { return int(g_bitmaps.size() + g_deviceContexts.size()); }

}  // namespace gdi

HDC CreateCompatibleDC(HDC) { return NewDC(); }

BOOL DeleteDC(HDC dc) {
    // Contexts on a surface are refused here; they end through DestroySurfaceDC.
    if (!gdi::IsDeviceContext(dc) || dc->surface != nullptr) return FALSE;
    RetireDC(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
    // Null means refusal, but also a first selection, because a new context starts with no bitmap.
    if (!gdi::IsDeviceContext(dc) || !gdi::IsBitmap(object) || dc->surface != nullptr) return nullptr;
    HBITMAP previous = dc->selected;
    dc->selected = static_cast<HBITMAP>(object);
    return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
    // The stock brush is not in the registry, so an attempt to delete it ends here.
    if (!gdi::IsBitmap(object)) return FALSE;
    // A device context must not keep pointing at a bitmap that is gone.
    for (auto& dc : g_deviceContexts)
        if (dc->selected == object) dc->selected = nullptr;
    // Only the bitmap's record must go; its picture lives on while another bitmap or the sprite
    // cache shares it.
    g_bitmaps.erase(object);
    return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID out) {
    if (!gdi::IsBitmap(object) || out == nullptr || size < int(sizeof(BITMAP))) return 0;
    const HBITMAP__* bitmap = static_cast<HBITMAP>(object);
    BITMAP info{};
    info.bmWidth = bitmap->width;
    info.bmHeight = bitmap->height;
    // Four bytes a pixel, without padding: a width of 100 gives 400.
    info.bmWidthBytes = bitmap->width * 4;
    info.bmPlanes = 1;
    info.bmBitsPixel = 32;
    std::memcpy(out, &info, sizeof info);
    return int(sizeof info);
}

HGDIOBJ GetStockObject(int which) { return which == BLACK_BRUSH ? &g_blackBrush : nullptr; }

BOOL StretchBlt(HDC dest, int destX, int destY, int destWidth, int destHeight, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
    if (rop != SRCCOPY || !gdi::IsDeviceContext(dest) || !gdi::IsDeviceContext(src)) return FALSE;
    IDirectDrawSurface7* surface = dest->surface;
    const HBITMAP__* bitmap = src->selected;
    // Copies run one way only, from a memory context with a bitmap to a context on a surface.
    if (surface == nullptr || bitmap == nullptr) return FALSE;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) return FALSE;

    // The whole picture onto a whole surface of its size: the way bitmap
    // surfaces are filled. Surfaces filled from one picture share its pixels.
    const bool wholePicture = destX == 0 && destY == 0 && srcX == 0 && srcY == 0 && destWidth == surface->Width() &&
                              destHeight == surface->Height() && srcWidth == bitmap->width &&
                              srcHeight == bitmap->height && destWidth == srcWidth && destHeight == srcHeight;
    if (wholePicture) {
        // The weak pointer yields nothing once the last holder of those pixels is gone; the loops
        // below then convert the picture again.
        if (auto filled = bitmap->image->surfacePixels.lock()) {
            surface->AdoptPixels(std::move(filled));
            return TRUE;
        }
    }
    // Clips to the surface: destX -10 and destWidth 100 on a surface 64 wide give columns 0 to 63.
    // A fully clipped copy draws nothing and still succeeds.
    int x0 = std::max(destX, 0), x1 = std::min(destX + destWidth, surface->Width());
    int y0 = std::max(destY, 0), y1 = std::min(destY + destHeight, surface->Height());
    uint16_t* pixels = surface->PixelsToDraw();
    if (x0 < x1 && y0 < y1) surface->NoteDrawn(RECT{x0, y0, x1, y1});
    for (int y = y0; y < y1; ++y) {
        // Takes the nearest earlier source row, counted from the unclipped destY so that clipping
        // does not shift the picture. With 50 rows stretched to 100, offset 7 reads row 350 / 100
        // = 3. The product is 64-bit so that large sizes do not overflow.
        int sy = srcY + int(int64_t(y - destY) * srcHeight / destHeight);
        // Source positions outside the bitmap leave the surface's pixels as they were.
        if (sy < 0 || sy >= bitmap->height) continue;
        const uint32_t* sourceRow = bitmap->Pixels() + size_t(sy) * size_t(bitmap->width);
        uint16_t* destRow = pixels + size_t(y) * size_t(surface->Width());
        for (int x = x0; x < x1; ++x) {
            int sx = srcX + int(int64_t(x - destX) * srcWidth / destWidth);
            if (sx < 0 || sx >= bitmap->width) continue;
            destRow[x] = ToRgb565(sourceRow[sx]);
        }
    }
    // Remembered only after an unscaled, complete copy; a partial one would pass foreign pixels on
    // to the next surface.
    if (wholePicture) bitmap->image->surfacePixels = surface->SharePixels();
    return TRUE;
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    // RGB leaves the top byte zero, so this value cannot be mistaken for a colour it made.
    if (!gdi::IsDeviceContext(dc)) return CLR_INVALID;
    COLORREF previous = dc->textColor;
    dc->textColor = color;
    return previous;
}

int SetBkMode(HDC dc, int mode) {
    if (!gdi::IsDeviceContext(dc) || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    int previous = dc->backgroundMode;
    dc->backgroundMode = mode;
    return previous;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    if (!gdi::IsDeviceContext(dc) || dc->surface == nullptr || text == nullptr || length < 0) return FALSE;
    IDirectDrawSurface7* surface = dc->surface;
    // DrawText runs first, as the argument, and the rectangle it returns is then noted on the
    // surface.
    surface->NoteDrawn(
        gdi::DrawText(surface->PixelsToDraw(), surface->Width(), surface->Height(), x, y, text, length, dc->textColor));
    return TRUE;
}
