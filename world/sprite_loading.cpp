/*
 * Fills the caller's array with surfaces, then sizes the box from the first and keys them all;
 * loading comes first because both later steps read that array. A null entry passes through each
 * step without a call on it. The surfaces stay held until ReleaseSprite is called on each
 * reference.
 */
#include "world/sprite_loading.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "display/bitmap_surface.h"

HRESULT ReadSpriteSize(LPDIRECTDRAWSURFACE7 sprite, int* width, int* height) {
    DDSURFACEDESC2 desc;
    // With a null sprite these zeros are what the size is read from.
    std::memset(&desc, 0, sizeof desc);
    desc.dwSize = sizeof desc;
    HRESULT result = sprite != nullptr ? sprite->GetSurfaceDesc(&desc) : E_FAIL;
    *width = int(desc.dwWidth);
    *height = int(desc.dwHeight);
    return result;
}

void KeySpritesOrExit(LPDIRECTDRAWSURFACE7* sprites, int count, DDCOLORKEY* key) {
    for (int i = 0; i < count; ++i) {
        // A missing sprite is drawn as nothing; there is no key to set on it.
        if (sprites[i] == nullptr) continue;
        if (FAILED(sprites[i]->SetColorKey(DDCKEY_SRCBLT, key)) &&
            MessageBoxA(nullptr, "setcolorkey didn't work!", "error!", MB_OK) == IDOK)
            std::exit(0);
    }
}

void ReleaseSprite(LPDIRECTDRAWSURFACE7& sprite) {
    if (sprite != nullptr) {
        sprite->Release();
        // Cleared so that a second call does nothing.
        sprite = nullptr;
    }
}

void LoadRecordSprites(const char* const files[], int count, LPDIRECTDRAWSURFACE7 sprites[], int x, int y, int* width,
                       int* height, RECT* box, DDCOLORKEY* key) {
    for (int i = 0; i < count; ++i) sprites[i] = LoadBitmapSurface(files[i]);
    box->left = x;
    box->top = y;
    // Reads element 0 whatever count is, so count must be at least 1. At x = 100, a width of 32
    // puts the right edge at 132.
    ReadSpriteSize(sprites[0], width, height);
    box->right = box->left + *width;
    box->bottom = box->top + *height;
    key->dwColorSpaceLowValue = 0;
    key->dwColorSpaceHighValue = 0;
    KeySpritesOrExit(sprites, count, key);
}
