// One saucer: position, falling speed, its slow, fast and explosion sprites, its box.
#pragma once

#include <ddraw.h>

struct Enemy {
    int x;
    int y;
    float vx;
    float speed;
    int width;
    int height;
    LPDIRECTDRAWSURFACE7 sprites[3] = {nullptr, nullptr, nullptr};
    RECT box;
    DDCOLORKEY colorKey;

    Enemy();
    ~Enemy();
    void LoadSprites();
    void SetPosition(int x, int y);
    int Draw(int x, int y, int frame, LPDIRECTDRAWSURFACE7 destination, int margin);
    RECT GetBox() const { return box; }
    int X() const { return x; }
    int Y() const { return y; }
    float Speed() const { return speed; }
    void Release();
};
