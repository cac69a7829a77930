// Steps shared by the records that load their own sprites.
#pragma once

#include <ddraw.h>

// Loads a record's sprites by file name, and gives the record the first
// sprite's size, its box at (x, y) and the black colour key set on every sprite.
void LoadRecordSprites(const char* const files[], int count, LPDIRECTDRAWSURFACE7 sprites[], int x, int y, int* width,
                       int* height, RECT* box, DDCOLORKEY* key);

// A record's box when its sprite is drawn at (x, y) grown by margin on every side.
inline RECT SpriteBox(int x, int y, int width, int height, int margin) {
    return RECT{x - margin, y - margin, x + width + margin, y + height + margin};
}

// The sprite's size from its surface description; 0 x 0 when the description
// can't be had (a sprite that never loaded has no size at all).
HRESULT ReadSpriteSize(LPDIRECTDRAWSURFACE7 sprite, int* width, int* height);

// Sets the colour key on each loaded sprite. When that fails the player is told,
// and the game ends once the box is closed with OK: a sprite without its key
// would draw its black background over the play field.
void KeySpritesOrExit(LPDIRECTDRAWSURFACE7* sprites, int count, DDCOLORKEY* key);

// Releases a sprite surface and clears the reference, if there is one.
void ReleaseSprite(LPDIRECTDRAWSURFACE7& sprite);
