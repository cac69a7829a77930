// One shot of the player's volley: a white dot with a box that reaches 20
// pixels further right and down than the dot itself.
#pragma once

#include <ddraw.h>

struct Shot {
    int x;
    int y;
    float vx;
    float vy;
    RECT box;  // zero until first placed: the shots live in static storage

    Shot() : x(0), y(0), vx(0.0f), vy(-1.0f) {}
    void SetPosition(int x, int y);
    void SetVelocity(float vx, float vy);
    int Draw(int x, int y, LPDIRECTDRAWSURFACE7 destination, int radius);
    RECT GetBox() const { return box; }
    int X() const { return x; }
    int Y() const { return y; }
    float VX() const { return vx; }
    float VY() const { return vy; }
};
