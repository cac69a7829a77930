/*
 * Keeps at most one power-up falling, chosen by g_itemKind and active while g_itemLive is set.
 * RunDropTimer starts a drop, FallPowerUp moves it, and a catch or a fall past the bottom clears
 * the flag.
 */
#include "rules/powerups.h"

#include <windows.h>

#include <cstdlib>

#include "app/globals.h"
#include "audio/audio.h"
#include "display/display.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/screen.h"

int g_itemKind = 0;
int g_itemLive = 0;
uint32_t g_itemClock = 0;
uint32_t g_itemElapsed = 0;

namespace {

Item& FallingPowerUp() { return g_items[g_itemKind]; }

}  // namespace

void FallPowerUp() {
    if (g_itemLive == 0) return;
    Item& powerUp = FallingPowerUp();
    powerUp.Draw(powerUp.X(), Advance(powerUp.Y(), powerUp.VY()), g_backBuffer, 0);
}

void RunDropTimer() {
    // Whole seconds are compared: 3999 ms gives 3 and waits, 4000 ms gives 4 and goes on.
    if (g_itemElapsed / 1000 <= 3) return;
    g_itemElapsed = 0;
    // The clock restarts even while an item is falling, so a blocked drop waits for another full
    // interval.
    g_itemClock = timeGetTime();
    if (g_itemLive == 1) return;
    g_itemKind = rand() % 3;
    Item& powerUp = FallingPowerUp();
    RECT box = powerUp.GetBox();
    powerUp.SetPosition(rand() % 800 - (box.right - box.left), -50);
    g_itemLive = 1;
}

void PickUpPowerUp() {
    Item& powerUp = FallingPowerUp();
    if (!BoxesOverlap(g_ship->GetBox(), powerUp.GetBox()) || g_itemLive == 0) return;
    powerUp.SetPosition(rand() % 800, -100);
    PlaySample(FSOUND_FREE, g_sndPickup);
    g_itemLive = 0;
    // The order ties kind 0 to the bomb, 1 to the triple shot and 2 to rapid fire.
    int* granted[3] = {&g_hasBomb, &g_tripleShot, &g_rapidFire};
    *granted[g_itemKind] = 1;
}

void LosePowerUp() {
    Item& powerUp = FallingPowerUp();
    if (powerUp.Y() > kScreenHeight) {
        g_itemLive = 0;
        powerUp.SetPosition(-200, -70);
    }
}
