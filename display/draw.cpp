/*
 * Draws dots, rings, sprites and text on DirectDraw surfaces and clears them. Solid colours go
 * through PackRgb565 into a fill blit, so they suit 5-6-5 surfaces, and rings are built from
 * DrawDot's squares. The int results are 0 for success and -1 for failure.
 */
#include "display/draw.h"

#include <windows.h>

#include <cstring>

namespace {

DDBLTFX FillEffects(int red, int green, int blue) {
    DDBLTFX fx;
    std::memset(&fx, 0, sizeof fx);
    fx.dwSize = sizeof fx;
    fx.dwFillColor = PackRgb565(red, green, blue);
    return fx;
}

}  // namespace

// Keeps the top 5, 6 and 5 bits: (255, 128, 64) gives 0xF800 | 0x0400 | 0x0008 = 0xFC08. Blue is
// not masked and must stay within 0 to 255, as 256 would spill into green.
uint16_t PackRgb565(int red, int green, int blue) {
    return uint16_t(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | (blue >> 3));
}

int DrawDot(int x, int y, int red, int green, int blue, LPDIRECTDRAWSURFACE7 surface, int radius) {
    DDBLTFX fx = FillEffects(red, green, blue);
    // Right and bottom edges are exclusive, hence the + 1: radius 2 at x = 10 covers 8 to 12.
    RECT square{x - radius, y - radius, x + radius + 1, y + radius + 1};
    HRESULT result = surface->Blt(&square, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    return FAILED(result) ? -1 : 0;
}

void DrawRing(LPDIRECTDRAWSURFACE7 surface, int centerX, int centerY, int radius, int red, int green, int blue,
              int dotRadius) {
    if (radius < 0) return;
    // Walks one eighth of the circle in whole numbers and mirrors each point eight ways; the sign
    // of d decides whether j stays or steps inward. Radius 3 visits (0, 3), (1, 3) and (2, 2),
    // with d at -2, 1 and 2.
    int i = 0, j = radius, d = 1 - radius;
    do {
        const int points[8][2] = {{centerX + i, centerY + j}, {centerX + i, centerY - j}, {centerX - i, centerY + j},
                                  {centerX - i, centerY - j}, {centerX + j, centerY + i}, {centerX + j, centerY - i},
                                  {centerX - j, centerY + i}, {centerX - j, centerY - i}};
        for (const auto& point : points) DrawDot(point[0], point[1], red, green, blue, surface, dotRadius);
        if (d < 0) {
            d += 2 * i + 3;
        } else {
            d += 2 * (i - j) + 5;
            --j;
        }
        ++i;
    } while (i <= j);
}

int DrawSprite(int x, int y, LPDIRECTDRAWSURFACE7 sprite, LPDIRECTDRAWSURFACE7 target, int margin, DWORD keyLow,
               DWORD keyHigh) {
    // A sprite whose bitmap never loaded has no picture to draw; asking it for
    // a colour key would fail in every frame.
    if (sprite == nullptr) return -1;
    // The key is set on every call, so one sprite can be drawn with different keys.
    DDCOLORKEY key{keyLow, keyHigh};
    if (FAILED(sprite->SetColorKey(DDCKEY_SRCBLT, &key))) {
        MessageBoxA(nullptr, "setcolorkey didn't work!", "error!", MB_OK);
        return -1;
    }
    DDSURFACEDESC2 desc;
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    if (FAILED(sprite->GetSurfaceDesc(&desc))) {
        MessageBoxA(nullptr, "getsurfacedesc didn't work!", "error!", MB_OK);
        return -1;
    }
    // A margin stretches the sprite: 40 pixels wide with margin 5 fills 50.
    RECT dest{x - margin, y - margin, x + LONG(desc.dwWidth) + margin, y + LONG(desc.dwHeight) + margin};
    HRESULT result = target->Blt(&dest, sprite, nullptr, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
    return FAILED(result) ? -1 : 0;
}

int DrawLabel(LPDIRECTDRAWSURFACE7 surface, const char* text, int x, int y) {
    HDC dc;
    if (FAILED(surface->GetDC(&dc))) return -1;
    SetTextColor(dc, RGB(255, 255, 255));
    // Leaves the picture showing between the letters.
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, int(std::strlen(text)));
    return FAILED(surface->ReleaseDC(dc)) ? -1 : 0;
}

int ClearSurface(LPDIRECTDRAWSURFACE7 surface, int red, int green, int blue) {
    if (surface == nullptr) return -1;
    DDBLTFX fx = FillEffects(red, green, blue);
    // The null destination rectangle means the whole surface.
    HRESULT result = surface->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    return FAILED(result) ? -1 : 0;
}
