// A long stretch of pseudo-random play on the headless host: the sanitizer
// build runs it for hundreds of thousands of frames, the regular run briefly.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>

#include "app/globals.h"
#include "game_fixture.h"
#include "headless.h"
#include "headless_sound.h"
#include "input/input.h"
#include "rules/enemy_wave.h"

namespace {

constexpr const char* kFramesSetting = "ORVANE_SOAK_FRAMES";
constexpr int kDefaultFrames = 3000;

int SoakFrames() {
    const char* value = std::getenv(kFramesSetting);
    int frames = value != nullptr ? std::atoi(value) : 0;
    return frames > 0 ? frames : kDefaultFrames;
}

class SoakTest : public GameTest {};

TEST_F(SoakTest, RandomPlayAcrossAClockWrapRunsEveryFrame) {
    ASSERT_EQ(StartGame(), 0);
    // Two seconds before the wrap: it falls within the first frames of any soak.
    headless::SetClock(0xFFFFFFFFu - 2000);

    std::mt19937 random(20240611);
    auto chance = [&random](int percent) { return int(random() % 100) < percent; };
    const int frames = SoakFrames();
    const int presentsBefore = headless::PresentCount();
    bool wrapped = false;
    for (int frame = 0; frame < frames; ++frame) {
        headless::MoveMouse(int32_t(random() % 81) - 40, int32_t(random() % 81) - 40);
        headless::SetButtons(chance(50), chance(20));
        headless::SetKey(DIK_SPACE, chance(2));
        for (int k = 0; k < 6; ++k) headless::SetKey(DIK_1 + k, chance(1));
        // The recorder keeps every sound event; the soak has no use for them.
        headless::ClearSoundLog();
        uint32_t before = headless::Clock();
        ASSERT_EQ(RunFrame(random() % 201), 0) << "frame " << frame;
        wrapped = wrapped || headless::Clock() < before;
        ASSERT_TRUE(g_enemyCount == 3 || g_enemyCount == 8 || g_enemyCount == 13 || g_enemyCount == kEnemyTotal)
            << "frame " << frame << ": " << g_enemyCount << " saucers";
    }
    EXPECT_EQ(headless::PresentCount() - presentsBefore, frames);
    EXPECT_TRUE(wrapped) << "the clock never wrapped";
}

}  // namespace
