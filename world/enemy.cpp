/*
 * Places a saucer at random, loads its three sprites and draws the chosen one, keeping the box in
 * step with the position. LoadSprites must come before SetPosition or Draw, because both build the
 * box from the size it reads.
 */
#include "world/enemy.h"

#include <cstdlib>

#include "display/draw.h"
#include "world/sprite_loading.h"

Enemy::Enemy() {
    x = rand() % 800;
    y = rand() % 600;
    vx = -0.4f;
    // The remainder 0 to 399 is scaled to thousandths, so 250 gives 0.25 and 0 is possible.
    speed = float((rand() % 400) * 0.001f);
}

Enemy::~Enemy() { Release(); }

void Enemy::LoadSprites() {
    static const char* const kFiles[] = {"bitmaps\\ufo.bmp", "bitmaps\\ufo2.bmp", "bitmaps\\enemyexplode.bmp"};
    LoadRecordSprites(kFiles, 3, sprites, x, y, &width, &height, &box, &colorKey);
}

void Enemy::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
    box = SpriteBox(newX, newY, width, height, 0);
}

// Frame indexes sprites unchecked and must be 0 to 2.
int Enemy::Draw(int newX, int newY, int frame, LPDIRECTDRAWSURFACE7 destination, int margin) {
    box = SpriteBox(newX, newY, width, height, margin);
    x = newX;
    y = newY;
    return DrawSprite(newX, newY, sprites[frame], destination, margin, colorKey.dwColorSpaceLowValue,
                      colorKey.dwColorSpaceHighValue);
}

void Enemy::Release() {
    for (LPDIRECTDRAWSURFACE7& sprite : sprites) ReleaseSprite(sprite);
}
