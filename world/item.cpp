/*
 * Starts an item above the screen at a random column, loads the picture for its kind and draws it
 * where the caller says. The velocity is only stored here; the caller works out each new position.
 * LoadSprite must run before SetPosition or Draw, since the box depends on the size it finds.
 */
#include "world/item.h"

#include <windows.h>

#include <cstdlib>

#include "display/bitmap_surface.h"
#include "display/draw.h"
#include "world/sprite_loading.h"

namespace {

// An unknown kind gives null, which LoadSprite treats just like a picture that failed to load.
const char* SpriteFile(int kind) {
    switch (kind) {
        case kItemSuperBomb: return "bitmaps\\bombpowerup.bmp";
        case kItemExtraGuns: return "bitmaps\\extragunpowerup.bmp";
        case kItemRapidFire: return "bitmaps\\rapidfirepowerup.bmp";
        case kItemNapalm: return "bitmaps\\napalm.bmp";
        default: return nullptr;
    }
}

}  // namespace

Item::Item() {
    int draw = rand();
    y = -50;
    vx = 0.0f;
    vy = 0.6f;
    // The column is 0 to 799, so a draw of 1650 gives 50; this bounds the left edge, not the whole
    // sprite.
    x = draw % 800;
}

Item::~Item() { Release(); }

// Returns 0 once the sprite is loaded, measured and keyed, and -1 when loading or measuring fails.
int Item::LoadSprite(int kind) {
    const char* file = SpriteFile(kind);
    sprite = file != nullptr ? LoadBitmapSurface(file) : nullptr;
    box.left = x;
    box.top = y;
    // A sprite that never loaded leaves the item without a picture and with a
    // size of 0 x 0; the loader has already named the missing file.
    if (sprite == nullptr) {
        width = height = 0;
        box.right = box.left;
        box.bottom = box.top;
        colorKey = DDCOLORKEY{0, 0};
        return -1;
    }
    if (FAILED(ReadSpriteSize(sprite, &width, &height))) {
        MessageBoxA(nullptr, "couldn't get surface description", "error!", MB_OK);
        return -1;
    }
    box.right = box.left + width;
    box.bottom = box.top + height;
    colorKey.dwColorSpaceLowValue = 0;
    colorKey.dwColorSpaceHighValue = 0;
    if (FAILED(sprite->SetColorKey(DDCKEY_SRCBLT, &colorKey))) {
        int answer = MessageBoxA(nullptr, "setcolorkey didn't work!", "error!", MB_OK);
        // A failed colour key counts as an error only when the box is closed with OK; any other
        // answer returns 0 and the item keeps its sprite.
        return answer == IDOK ? -1 : 0;
    }
    return 0;
}

void Item::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
    box = SpriteBox(newX, newY, width, height, 0);
}

void Item::SetVelocity(float newVx, float newVy) {
    vx = newVx;
    vy = newVy;
}

int Item::Draw(int newX, int newY, LPDIRECTDRAWSURFACE7 destination, int margin) {
    box = SpriteBox(newX, newY, width, height, margin);
    x = newX;
    y = newY;
    return DrawSprite(newX, newY, sprite, destination, margin, colorKey.dwColorSpaceLowValue,
                      colorKey.dwColorSpaceHighValue);
}

void Item::Release() { ReleaseSprite(sprite); }
