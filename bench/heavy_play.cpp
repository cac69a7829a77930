/*
 * Overwrites the game's global state with one fixed, crowded scene, relying on the ship and the
 * other world objects already existing.
 */
#include "heavy_play.h"

#include <algorithm>
#include <iterator>

#include "app/globals.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"

void SetUpHeavyPlay() {
    g_score = 200000;
    std::fill(std::begin(g_levelApplied), std::end(g_levelApplied), 1);
    g_enemyCount = kEnemyTotal;
    for (int i = 0; i < kEnemyTotal; ++i) {
        // Spreads the saucers within x 20 to 719 and y 20 to 439; number 18 would land at (58,
        // 122), but it and number 19 are moved below.
        g_enemies[i].SetPosition(20 + (i * 41) % 700, 20 + (i * 29) % 420);
        g_enemies[i].speed = i % 2 == 0 ? 0.1f : 0.35f;
    }
    // The saucer the napalm burns, and the one ramming the ship.
    g_enemies[kEnemyTotal - 2].SetPosition(720, 470);
    g_enemies[kEnemyTotal - 1].SetPosition(g_ship->X() - 10, g_ship->Y() - 10);

    g_tripleShot = 1;
    g_shotsLive = 1;
    for (Shot& shot : g_shots) shot.SetPosition(250, 520);
    g_napalmLive = 1;
    g_napalm->SetPosition(740, 480);
    g_itemKind = 1;
    g_itemKindChosen = true;
    g_itemLive = 1;
    g_items[g_itemKind].SetPosition(300, 460);
    g_hasBomb = 1;
    g_rapidFire = 0;
}
