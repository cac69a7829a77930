/*
 * Runs a frame from device input to the flip, calling the weapon, enemy, hit and power-up rules on
 * shared globals. Positions, score and power-ups pass from one rule to the next through those
 * globals, so the call order is part of the game's behaviour. The time measured at the end drives
 * movement in the following frame.
 */
#include "rules/frame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/audio.h"
#include "display/display.h"
#include "display/draw.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"

uint32_t g_frameStart = 0;
uint32_t g_frameEnd = 0;
// Milliseconds; still 0 during the first frame, so steps scaled by it are zero there.
uint32_t g_frameTime = 0;
bool g_itemClockStarted = false;
bool g_itemKindChosen = false;

namespace {

constexpr int kStarCount = 15;

void DrawStarsAndTexts() {
    for (int i = 0; i < kStarCount; ++i) {
        // y takes the first random number and x the second. The rules later in the frame draw from
        // the same rand sequence, so adding or reordering calls changes where enemies and
        // power-ups appear.
        int y = rand() % 600;
        int x = rand() % 800;
        DrawDot(x, y, 255, 255, 255, g_backBuffer, 1);
    }
    char score[16];
    std::snprintf(score, sizeof score, "%d", g_score);
    DrawLabel(g_backBuffer, "SCORE:", 0, 0);
    DrawLabel(g_backBuffer, score, 70, 0);
    DrawLabel(g_backBuffer, "LEFT CLICK TO SHOOT", 0, 20);
    DrawLabel(g_backBuffer, "RIGHT CLICK FOR NAPALM", 0, 40);
    DrawLabel(g_backBuffer, "SPACEBAR for SUPER DUPER BOMB", 0, 560);
    DrawLabel(g_backBuffer, "(If you have one)", 0, 580);
    if (g_hasBomb != 0) DrawLabel(g_backBuffer, "OMGWTF YOU HAVE A SUPER DUPER BOMB!!!", 350, 10);
}

// Each song key restarts its song while it is held; with several held, the
// highest is the one left playing.
void PlaySongKeys() {
    for (int k = 1; k <= 6; ++k)
        if (IsDown(g_keys[DIK_1 + k - 1])) PlaySong(g_songs[k - 1], 255);
}

}  // namespace

// -1.5 truncates to -1, wraps to 4294967295 and returns as -1; 4294967301 returns as 5. Infinities
// and NaN give 0.
int TruncateToPixels(double value) {
    if (!std::isfinite(value)) return 0;
    double wrapped = std::fmod(std::trunc(value), 4294967296.0);
    if (wrapped < 0) wrapped += 4294967296.0;
    return int(uint32_t(wrapped));
}

// Truncating the sum makes steps uneven: from 100 at speed 0.707 over 16 ms the result is 111, but
// at -0.707 it is 88.
int Advance(int position, float speed) {
    double dt = double(g_frameTime);
    float step = float(double(speed) * dt);
    return TruncateToPixels(double(position) + double(step));
}

int GameFrame(HWND hwnd) {
    if (!g_itemClockStarted) {
        g_itemClock = timeGetTime();
        g_itemClockStarted = true;
    }
    g_frameStart = timeGetTime();
    if (!g_itemKindChosen) {
        g_itemKind = rand() % 3;
        g_itemKindChosen = true;
    }

    if (FAILED(g_keyboard->GetDeviceState(sizeof g_keys, g_keys))) return -1;
    if (FAILED(g_mouseDevice->GetDeviceState(sizeof g_mouse, &g_mouse))) return -1;

    if (IsDown(g_keys[DIK_ESCAPE])) {
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        return 0;
    }

    if (ClearSurface(g_backBuffer, 0, 0, 0) < 0) return -1;
    DrawStarsAndTexts();

    // Movement comes before the hit tests, so they work on this frame's positions. The super bomb
    // fills the back buffer with white, hiding what was drawn before it, while shots and napalm
    // drawn later stay visible.
    MoveShip();
    FallEnemies();
    WrapShip();
    FireShots();
    LaunchNapalm();
    SetOffSuperBomb();
    PlaySongKeys();
    SetShotSpeeds();
    MoveShots();
    MoveNapalm();
    FallPowerUp();
    RunDropTimer();
    BurnWithNapalm();
    HitWithShots();
    RamShip();
    PickUpPowerUp();
    RetireShots();
    RetireNapalm();
    LosePowerUp();
    RecycleFallenEnemies();
    ApplyDifficultyLevel();

    if (FAILED(g_primary->Flip(nullptr, DDFLIP_WAIT))) return -1;

    // Read after the flip, so the wait for the display counts in the next frame's time step.
    g_frameEnd = timeGetTime();
    g_itemElapsed = timeGetTime() - g_itemClock;
    g_frameTime = g_frameEnd - g_frameStart;
    return 0;
}
