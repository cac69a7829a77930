// The game's sprites. Each function draws one picture in its own local
// coordinates (the bitmap's pixels), so the slides can reuse them at any size
// through Canvas::setView.
#pragma once

#include "canvas.h"

namespace artgen {

constexpr int kShipSize = 40;
constexpr int kSaucerWidth = 60, kSaucerHeight = 30;
constexpr int kPowerUpSize = 32;
constexpr int kNapalmWidth = 20, kNapalmHeight = 36;
// The explosion is stored at saucer size but shown stretched to this size, so
// it is drawn here and squeezed on export.
constexpr int kExplosionShownWidth = 120, kExplosionShownHeight = 90;

enum class SaucerKind { Slow, Fast };
enum class PowerUp { Bomb, ExtraGuns, RapidFire };

void DrawShip(Canvas& canvas, bool enginesFiring);
void DrawSaucer(Canvas& canvas, SaucerKind kind);
void DrawExplosion(Canvas& canvas);
void DrawPowerUp(Canvas& canvas, PowerUp kind);
void DrawNapalm(Canvas& canvas);

}  // namespace artgen
