/*
 * Holds the ship's start values, loads its two sprites and draws the one the caller picks.
 * LoadSprites must run before Draw, which needs the size; Draw also refreshes the box.
 */
#include "world/ship.h"

#include "display/draw.h"
#include "world/sprite_loading.h"

Ship::Ship(int x, int y, int spare) : x(x), y(y), vx(0.384f), vy(0.384f), spare(spare) {}

Ship::~Ship() { Release(); }

void Ship::LoadSprites() {
    static const char* const kFiles[] = {"bitmaps\\shipstill.bmp", "bitmaps\\shipmove.bmp"};
    LoadRecordSprites(kFiles, 2, sprites, x, y, &width, &height, &box, &colorKey);
}

int Ship::Draw(int newX, int newY, int frame, LPDIRECTDRAWSURFACE7 destination, int margin) {
    box = SpriteBox(newX, newY, width, height, margin);
    x = newX;
    y = newY;
    return DrawSprite(newX, newY, sprites[frame], destination, margin, colorKey.dwColorSpaceLowValue,
                      colorKey.dwColorSpaceHighValue);
}

// Moves the coordinates only; the box, and the centre computed from it, keeps its place until the
// next Draw.
void Ship::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
}

void Ship::Release() {
    for (LPDIRECTDRAWSURFACE7& sprite : sprites) ReleaseSprite(sprite);
}
