// What hits what, and the score.
#pragma once

#include <windows.h>

extern int g_score;
extern int g_hasBomb;
extern int g_tripleShot;
extern int g_rapidFire;

// True when a point of a's outline lies in b, all of b's edges included.
// Not symmetric: callers pass their boxes in a fixed order.
bool BoxesOverlap(RECT a, RECT b);

void SetOffSuperBomb();
void BurnWithNapalm();
void HitWithShots();
void RamShip();
