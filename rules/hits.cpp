/*
 * Tests the boxes of enemies against napalm, shots and the ship, and keeps the score and the
 * power-up flags. Destroyed enemies are not removed: they are moved back above the screen to fall
 * again, so g_enemyCount stays as it is. The tests rely on the movement rules having run earlier
 * in the frame.
 */
#include "rules/hits.h"

#include <algorithm>
#include <cstdlib>

#include "app/globals.h"
#include "audio/audio.h"
#include "display/display.h"
#include "display/draw.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/screen.h"

int g_score = 0;
int g_hasBomb = 0;
int g_tripleShot = 0;
int g_rapidFire = 0;

namespace {

constexpr int kKillPoints = 1000;
constexpr int kRamPenalty = 3000;
constexpr int kExplosionMargin = 30;

bool Within(LONG value, LONG low, LONG high) { return low <= value && value <= high; }

// Some column low..high (inclusive) falls in b's low..high (inclusive).
bool SpansMeet(LONG low, LONG high, LONG otherLow, LONG otherHigh) {
    // Two inclusive spans share a value when the larger start is not past the smaller end: 0..5
    // and 5..9 meet, 0..4 and 5..9 do not.
    return std::max(low, otherLow) <= std::min(high, otherHigh);
}

// The explosion is drawn at the old position, so it must come before the move above the screen.
void DestroyEnemy(Enemy& enemy) {
    enemy.Draw(enemy.X(), enemy.Y(), 2, g_backBuffer, kExplosionMargin);
    enemy.SetPosition(rand() % 800, -50);
    PlaySample(FSOUND_FREE, g_sndExplode);
    g_score += kKillPoints;
}

}  // namespace

// With a = (0,0,10,10) and b = (2,2,5,5) none of a's edges enters b, so the result is false; with
// the two swapped it is true. Keep the argument order at the calls.
bool BoxesOverlap(RECT a, RECT b) {
    // a's top and bottom rows over its columns left..right-1.
    if (a.left < a.right && SpansMeet(a.left, a.right - 1, b.left, b.right) &&
        (Within(a.top, b.top, b.bottom) || Within(a.bottom, b.top, b.bottom)))
        return true;
    // a's left and right columns over its rows top..bottom-1.
    if (a.top < a.bottom && SpansMeet(a.top, a.bottom - 1, b.top, b.bottom) &&
        (Within(a.left, b.left, b.right) || Within(a.right, b.left, b.right)))
        return true;
    return false;
}

void SetOffSuperBomb() {
    if (!IsDown(g_keys[DIK_SPACE]) || g_hasBomb == 0) return;
    PlaySample(FSOUND_FREE, g_sndBomb);
    ClearSurface(g_backBuffer, 255, 255, 255);
    for (int i = 0; i < g_enemyCount; ++i) {
        Enemy& enemy = g_enemies[i];
        if (0 < enemy.Y() && enemy.Y() < kScreenHeight) {
            g_score += kKillPoints;
            enemy.Draw(enemy.X(), enemy.Y(), 2, g_backBuffer, kExplosionMargin);
        }
        // Enemies in play are sent up whether or not they were visible, but only visible ones
        // score. Starting at -300 rather than -50 leaves a longer pause before they return.
        enemy.SetPosition(rand() % 800, -300);
    }
    // Spends the bomb, so holding the space bar does not set it off again in the next frame.
    g_hasBomb = 0;
}

// The napalm is not used up by a hit and can destroy several enemies in one pass.
void BurnWithNapalm() {
    for (int i = 0; i < g_enemyCount; ++i) {
        bool onScreen = 0 < g_napalm->Y() && g_napalm->Y() < kScreenHeight;
        if (onScreen && BoxesOverlap(g_napalm->GetBox(), g_enemies[i].GetBox())) DestroyEnemy(g_enemies[i]);
    }
}

void HitWithShots() {
    int shotsTested = g_tripleShot != 0 ? kShotTotal : 1;
    for (int i = 0; i < g_enemyCount; ++i) {
        for (int j = 0; j < shotsTested; ++j) {
            if (BoxesOverlap(g_enemies[i].GetBox(), g_shots[j].GetBox())) {
                // A y below 0 makes RetireShots end the volley later in this same frame.
                g_shots[j].SetPosition(-200, -70);
                DestroyEnemy(g_enemies[i]);
            }
        }
    }
}

void RamShip() {
    for (int i = 0; i < g_enemyCount; ++i) {
        if (BoxesOverlap(g_ship->GetBox(), g_enemies[i].GetBox())) {
            DrawRing(g_backBuffer, g_ship->CenterX(), g_ship->CenterY(), 30, 255, 255, 255, 0);
            // The enemy stays where it is, so the penalty is charged again for each touching enemy
            // in each frame of contact.
            g_score -= kRamPenalty;
            g_hasBomb = 0;
            g_rapidFire = 0;
            g_tripleShot = 0;
        }
    }
}
