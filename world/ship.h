// The player's ship: position, its still and moving sprites, its box.
#pragma once

#include <ddraw.h>

// The destructor releases both sprites, so each ship owns its surfaces.
struct Ship {
    int x;
    int y;
    float vx;
    float vy;
    int spare;
    LPDIRECTDRAWSURFACE7 sprites[2] = {nullptr, nullptr};
    RECT box;
    DDCOLORKEY colorKey;
    int width;
    int height;

    Ship(int x, int y, int spare);
    ~Ship();
    void LoadSprites();
    int Draw(int x, int y, int frame, LPDIRECTDRAWSURFACE7 destination, int margin);
    void SetPosition(int x, int y);
    RECT GetBox() const { return box; }
    // Measured from the box rather than from x: drawn at x 100 with width 40 and margin 0, the
    // centre is 120.
    int CenterX() const { return box.left + width / 2; }
    int CenterY() const { return box.top + height / 2; }
    int X() const { return x; }
    int Y() const { return y; }
    void Release();
};
