// Hand placement of the world's records, for tests of single rules on the
// headless host.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game_fixture.h"

// The record sizes the rule tests work their numbers out for.
constexpr int kShipSize = 40;
constexpr int kEnemyWidth = 60;
constexpr int kEnemyHeight = 30;
constexpr int kPowerUpSize = 32;
constexpr int kNapalmWidth = 20;
constexpr int kNapalmHeight = 36;

class RulesTest : public GameTest {
protected:
    // The game started and its first frame run, so three saucers are active and
    // the time step is 16 ms; then every record is put out of the others' way:
    // the saucers still and far above the screen, no power-up falling, nothing
    // fired, the ship drawn at (400, 540).
    void SetUp() override;

    static void PlaceEnemy(int index, int x, int y, float speed = 0.0f);
    // Drawn there, so that its box is there too.
    static void PlaceShip(int x, int y);
    // One frame of frameMs after the sound log is cleared: what the log holds
    // afterwards is that frame's.
    int RunHeardFrame(uint32_t frameMs = 16);
};

// What the frame's random draws after the star field's thirty will be, once the
// generator is seeded with seed: one rand() % modulus for each modulus given.
std::vector<int> DrawsAfterStars(unsigned seed, std::initializer_list<int> moduli);

// How many times the sample whose file name is name (as "explode.wav") was played.
int PlaysOf(const std::string& name);

// The pixel at (x, y) of the frame last shown.
uint16_t ShownPixel(int x, int y);
