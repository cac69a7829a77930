/*
 * Moves and draws a shot, rebuilding its box each time.
 */
#include "world/shot.h"

#include "display/draw.h"

void Shot::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
    box = RECT{newX, newY, newX + 20, newY + 20};
}

void Shot::SetVelocity(float newVx, float newVy) {
    vx = newVx;
    vy = newVy;
}

int Shot::Draw(int newX, int newY, LPDIRECTDRAWSURFACE7 destination, int radius) {
    // With x 100 and radius 2 the box spans 98 to 122; SetPosition would give 100 to 120.
    box = RECT{newX - radius, newY - radius, newX + radius + 20, newY + radius + 20};
    x = newX;
    y = newY;
    return DrawDot(newX, newY, 254, 254, 254, destination, radius);
}
