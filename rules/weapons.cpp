/*
 * Moves the ship from mouse motion and launches, moves and retires the shots and the napalm. The
 * live flags g_shotsLive and g_napalmLive block a new launch until the retire rules clear them.
 * Those rules run after the hit tests, so a shot that HitWithShots has moved off screen frees the
 * volley in the same frame.
 */
#include "rules/weapons.h"

#include "app/globals.h"
#include "display/display.h"
#include "input/input.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/screen.h"

int g_shotsLive = 0;
int g_napalmLive = 0;

namespace {

constexpr int kParkedX = -200;
constexpr int kShotRadius = 3;

struct ShotSpeed {
    float vx;
    float vy;
};
// Pixels per millisecond, since Advance multiplies by the frame time; negative vy is upward. Rapid
// speeds are three times these, as 0.707 * 3 = 2.121, so the volley keeps its angles.
constexpr ShotSpeed kNormalSpeeds[kShotTotal] = {{0.0f, -1.0f}, {-0.707f, -1.0f}, {0.707f, -1.0f}};
constexpr ShotSpeed kRapidSpeeds[kShotTotal] = {{0.0f, -3.0f}, {-2.121f, -3.0f}, {2.121f, -3.0f}};

// Without the extra guns only the straight shot flies.
int ShotsInPlay() { return g_tripleShot != 0 ? kShotTotal : 1; }

}  // namespace

// The ship is drawn even without motion because the back buffer is cleared each frame.
void MoveShip() {
    if (g_mouse.lX == 0 && g_mouse.lY == 0)
        g_ship->Draw(g_ship->X(), g_ship->Y(), 0, g_backBuffer, 0);
    else
        g_ship->Draw(g_ship->X() + g_mouse.lX, g_ship->Y() + g_mouse.lY, 1, g_backBuffer, 0);
}

void WrapShip() {
    RECT box = g_ship->GetBox();
    if (box.right < 0) g_ship->SetPosition(kScreenWidth, g_ship->Y());
    // box.left - box.right is minus the ship's width: a ship 64 wide re-enters at x = -64, just
    // outside the left edge.
    if (g_ship->X() > kScreenWidth) g_ship->SetPosition(box.left - box.right, g_ship->Y());
}

void FireShots() {
    if (!IsDown(g_mouse.rgbButtons[0])) return;
    if (g_shotsLive != 1) {
        // The volley leaves from where the ship was drawn, even if it has just wrapped.
        RECT box = g_ship->GetBox();
        int x = (box.left + box.right) / 2;
        // All three are placed even when one flies, so if the triple shot is picked up in
        // mid-flight the side shots start from the launch point.
        for (Shot& shot : g_shots) shot.SetPosition(x, g_ship->Y());
    }
    g_shotsLive = 1;
}

void LaunchNapalm() {
    if (!IsDown(g_mouse.rgbButtons[1])) return;
    if (g_napalmLive != 1) g_napalm->SetPosition(g_ship->X(), g_ship->Y());
    g_napalmLive = 1;
}

// Set again each frame, so gaining or losing rapid fire also changes shots already in flight.
void SetShotSpeeds() {
    const ShotSpeed* speeds = g_rapidFire != 0 ? kRapidSpeeds : kNormalSpeeds;
    for (int j = 0; j < kShotTotal; ++j) g_shots[j].SetVelocity(speeds[j].vx, speeds[j].vy);
}

void MoveShots() {
    if (g_shotsLive == 0) return;
    for (int j = 0; j < ShotsInPlay(); ++j) {
        Shot& shot = g_shots[j];
        int y = Advance(shot.Y(), shot.VY());
        int x = Advance(shot.X(), shot.VX());
        shot.Draw(x, y, g_backBuffer, kShotRadius);
    }
}

void MoveNapalm() {
    if (g_napalmLive == 0) return;
    g_napalm->Draw(g_napalm->X(), Advance(g_napalm->Y(), g_napalm->VY()), g_backBuffer, 0);
}

void RetireShots() {
    if (g_tripleShot != 0) {
        // With the extra guns only the top edge ends a volley.
        for (Shot& shot : g_shots) {
            if (shot.Y() < 0) {
                g_shotsLive = 0;
                shot.SetPosition(kParkedX, shot.Y());
                // The first shot past the top ends the volley for all three; the others stop where
                // they are until the next launch.
                return;
            }
        }
        return;
    }
    Shot& shot = g_shots[0];
    if (shot.Y() < 0 || shot.Y() > kScreenHeight) {
        g_shotsLive = 0;
        shot.SetPosition(kParkedX, shot.Y());
    }
}

void RetireNapalm() {
    if (g_napalm->Y() < 0 || g_napalm->Y() > kScreenHeight) {
        g_napalmLive = 0;
        // Y is kept, and as it lies outside the screen BurnWithNapalm goes on skipping the parked
        // napalm.
        g_napalm->SetPosition(kParkedX, g_napalm->Y());
    }
}
