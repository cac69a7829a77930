/*
 * Starts the game headless, runs one frame, then overwrites sizes and positions so that a rule
 * test begins from known numbers. The free functions predict random draws and read back the host's
 * sound log and last picture.
 */
#include "world_setup.h"

#include <cstdlib>

#include "app/globals.h"
#include "display/display.h"
#include "headless.h"
#include "headless_sound.h"
#include "rules/frame.h"
#include "rules/powerups.h"

namespace {

constexpr int kStarDraws = 30;

}  // namespace

void RulesTest::SetUp() {
    GameTest::SetUp();
    ASSERT_EQ(StartGame(), 0);
    // This frame comes before the placement, so whatever it moves is overwritten below.
    ASSERT_EQ(RunFrame(16), 0);
    ASSERT_EQ(g_frameTime, 16u);

    g_ship->width = g_ship->height = kShipSize;
    for (int i = 0; i < kEnemyTotal; ++i) {
        g_enemies[i].width = kEnemyWidth;
        g_enemies[i].height = kEnemyHeight;
        PlaceEnemy(i, 20 * i, -1000);
    }
    for (int k = 0; k < kPowerUpTotal; ++k) {
        g_items[k].width = g_items[k].height = kPowerUpSize;
        g_items[k].SetPosition(100 + 50 * k, -50);
    }
    g_napalm->width = kNapalmWidth;
    g_napalm->height = kNapalmHeight;
    g_napalm->SetPosition(700, -50);
    PlaceShip(400, 540);
}

void RulesTest::PlaceEnemy(int index, int x, int y, float speed) {
    g_enemies[index].speed = speed;
    g_enemies[index].SetPosition(x, y);
}

void RulesTest::PlaceShip(int x, int y) { g_ship->Draw(x, y, 0, g_backBuffer, 0); }

int RulesTest::RunHeardFrame(uint32_t frameMs) {
    headless::ClearSoundLog();
    return RunFrame(frameMs);
}

std::vector<int> DrawsAfterStars(unsigned seed, std::initializer_list<int> moduli) {
    srand(seed);
    // Discards the star field's draws. The list matches a frame only if that frame starts from the
    // same seed.
    for (int i = 0; i < kStarDraws; ++i) rand();
    std::vector<int> draws;
    for (int modulus : moduli) draws.push_back(rand() % modulus);
    return draws;
}

int PlaysOf(const std::string& name) {
    int plays = 0;
    for (const std::string& path : headless::SamplesPlayed()) {
        // Either separator ends the folder part; a path with neither is compared whole.
        size_t slash = path.find_last_of("/\\");
        if (path.substr(slash == std::string::npos ? 0 : slash + 1) == name) ++plays;
    }
    return plays;
}

uint16_t ShownPixel(int x, int y) { return PixelAt(headless::LastPresented(), x, y); }
