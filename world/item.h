// A sprite that travels straight up or down: the power-ups and the napalm.
#pragma once

#include <ddraw.h>

// Sprite codes of the items.
enum ItemKind { kItemSuperBomb = 0, kItemExtraGuns = 2, kItemRapidFire = 4, kItemNapalm = 8 };

struct Item {
    int x;
    int y;
    float vx;
    float vy;
    int width;
    int height;
    LPDIRECTDRAWSURFACE7 sprite = nullptr;
    RECT box;
    DDCOLORKEY colorKey;

    Item();
    ~Item();
    int LoadSprite(int kind);
    void SetPosition(int x, int y);
    void SetVelocity(float vx, float vy);
    int Draw(int x, int y, LPDIRECTDRAWSURFACE7 destination, int margin);
    RECT GetBox() const { return box; }
    int X() const { return x; }
    int Y() const { return y; }
    float VY() const { return vy; }
    void Release();
};

struct Napalm : Item {
    Napalm() { SetVelocity(0.0f, -0.3f); }
};
