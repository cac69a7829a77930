/*
 * Gives each test a game in a known starting state, with a window and the means to start the game
 * and step it. The game lives in globals, so SetUp and TearDown both go through ResetGameState,
 * which frees what the last run left and builds fresh objects. A test calls StartGame once and
 * then RunFrame for each frame.
 */
#include "game_fixture.h"

#include <cstdlib>
#include <cstring>

#include "app/game.h"
#include "app/globals.h"
#include "audio/audio.h"
#include "display/display.h"
#include "headless.h"
#include "headless_sound.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "rules/weapons.h"

namespace {

// Messages are removed without being dispatched, so posted ones left by one test can't reach the
// next.
void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

}  // namespace

// Replaces the global objects, so pointers into the old ship, enemies, items or napalm dangle
// after a call. Deleting a null pointer does nothing, which covers globals not yet allocated.
void ResetGameState() {
    AudioShutdown();
    DisplayShutdown();
    InputShutdown();
    delete g_ship;
    delete g_napalm;
    delete[] g_items;
    delete[] g_enemies;
    for (SongHandle& song : g_songs) {
        FreeSong(song);
        // Cleared so that the next reset doesn't free the same song twice.
        song = nullptr;
    }
    g_sndExplode = g_sndBomb = g_sndPickup = nullptr;

    // The cursor's display count outlives a game that failed before its shutdown showed the cursor again.
    int cursorCount = ShowCursor(TRUE);
    while (cursorCount > 0) cursorCount = ShowCursor(FALSE);
    while (cursorCount < 0) cursorCount = ShowCursor(TRUE);

    headless::Reset();
    headless::ClearSoundLog();
    headless::SetSoundOpenFailure("");
    DrainMessages();

    // glibc's generator before any seed is the one seeded with 1.
    srand(1);
    g_ship = new Ship(400, 540, 0);
    for (Shot& shot : g_shots) {
        shot = Shot();
        shot.box = RECT{0, 0, 0, 0};
    }
    // Allocated for the full kEnemyTotal, although g_enemyCount starts at 1 below.
    g_enemies = new Enemy[kEnemyTotal];
    g_napalm = new Napalm;
    g_items = new Item[kPowerUpTotal];

    g_frameStart = g_frameEnd = g_frameTime = 0;
    g_itemClockStarted = g_itemKindChosen = false;
    g_shotsLive = g_napalmLive = 0;
    g_enemyCount = 1;
    std::memset(g_levelApplied, 0, sizeof g_levelApplied);
    g_score = g_hasBomb = g_tripleShot = g_rapidFire = 0;
    g_itemKind = g_itemLive = 0;
    g_itemClock = g_itemElapsed = 0;
    std::memset(g_keys, 0, sizeof g_keys);
    std::memset(&g_mouse, 0, sizeof g_mouse);
}

void GameTest::SetUp() {
    ResetGameState();
    hwnd_ = CreateGameWindow();
}

void GameTest::TearDown() {
    // The window is destroyed before the drain, which then also removes messages posted by its
    // destruction.
    if (hwnd_ != nullptr) DestroyWindow(hwnd_);
    DrainMessages();
    ResetGameState();
}

int GameTest::StartGame() { return GameInit(hwnd_); }

// The clock step is set before the frame runs, so that it applies to this frame's flip.
int GameTest::RunFrame(uint32_t frameMs) {
    headless::SetFlipAdvance(frameMs);
    return GameFrame(hwnd_);
}

LPDIRECTDRAWSURFACE7 GameTest::MakeOffscreenSurface(int width, int height) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    desc.dwWidth = DWORD(width);
    desc.dwHeight = DWORD(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    LPDIRECTDRAWSURFACE7 surface = nullptr;
    // A failure is recorded without stopping the test, so the caller may get null. Needs g_ddraw
    // to be set; the caller owns the returned reference.
    EXPECT_EQ(g_ddraw->CreateSurface(&desc, &surface, nullptr), DD_OK);
    return surface;
}
