// The falling saucers, the bottom edge and the difficulty levels, through
// whole frames on the headless host.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "app/globals.h"
#include "rules/enemy_wave.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "world_setup.h"

namespace {

// Every pixel of the sprite that is not the transparent key shows at (x, y).
bool Shows(LPDIRECTDRAWSURFACE7 sprite, int x, int y) {
    // The check runs one way: opaque sprite pixels must match the screen, while the screen under
    // key pixels may hold anything. A sprite made of key pixels alone would therefore count as
    // shown.
    for (int row = 0; row < sprite->Height(); ++row)
        for (int column = 0; column < sprite->Width(); ++column) {
            uint16_t pixel = sprite->Pixels()[row * sprite->Width() + column];
            if (pixel != 0 && ShownPixel(x + column, y + row) != pixel) return false;
        }
    return true;
}

using EnemiesTest = RulesTest;

TEST_F(EnemiesTest, ASaucerFallsByItsStepTruncatedAloneWithTheSpriteOfItsSpeed) {
    struct Case {
        int speedDraw;  // the constructor's rand() % 400
        uint32_t stepMs;
        int y, fallenY;
        bool fast;
    };
    // Each expected row is the start plus the step cut to whole pixels on its own. At 0.399 pixels
    // per millisecond, 16 ms give 6.384, so 6 is added: 100 becomes 106 and -50 becomes -44.
    const Case cases[] = {
        {50, 16, 100, 100, false},                              // 0.8 pixels: no move
        {399, 16, 100, 106, true},                              // 6.384
        {300, 16, 100, 104, true},                              // exactly the float nearest 0.3 counts as fast
        {299, 16, 100, 104, false}, {250, 3, 100, 100, false},  // 0.75
        {250, 4, 100, 101, false},  {399, 16, -50, -44, true},  // truncating the sum instead would give -43
        {0, 16, -50, -50, false},
    };
    for (const Case& c : cases) {
        PlaceEnemy(0, 300, c.y, float(c.speedDraw * 0.001f));
        g_frameTime = c.stepMs;
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_enemies[0].Y(), c.fallenY) << c.speedDraw << " in " << c.stepMs << " ms";
        EXPECT_EQ(g_enemies[0].X(), 300);
        // A saucer with its top above the screen has rows with no screen pixel to compare, so the
        // sprite is checked from row 0 down.
        if (c.fallenY >= 0) {
            EXPECT_EQ(Shows(g_enemies[0].sprites[c.fast ? 1 : 0], 300, c.fallenY), true) << c.speedDraw;
            // The other sprite must fail the same check; otherwise two look-alike sprites would
            // pass without showing which one was chosen.
            EXPECT_EQ(Shows(g_enemies[0].sprites[c.fast ? 0 : 1], 300, c.fallenY), false) << c.speedDraw;
        }
    }
}

TEST_F(EnemiesTest, ASaucerReachingPastTheRightEdgeGetsANewColumnInItsRow) {
    struct Case {
        int x;
        bool moves;
    };
    const Case cases[] = {{740, false}, {741, true}};  // box right edges 800 and 801
    for (const Case& c : cases) {
        const unsigned seed = 3;
        // The expected column is worked out in advance from the seed. Seeding again right before
        // RunFrame makes the frame go through the same draws; a rand() call in between would shift
        // them.
        int column = DrawsAfterStars(seed, {800})[0];
        PlaceEnemy(0, c.x, 200);
        srand(seed);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_enemies[0].X(), c.moves ? column : c.x) << c.x;
        EXPECT_EQ(g_enemies[0].Y(), 200);
    }
}

TEST_F(EnemiesTest, EachSaucerPastTheBottomCostsAThousandAndGoesBackAboveTheTop) {
    struct Case {
        std::array<int, 3> ys;
        int score;
    };
    const Case cases[] = {
        {{600, -1000, -1000}, 0},
        {{601, -1000, -1000}, -1000},
        {{601, 300, 700}, -2000},
        {{601, 601, 601}, -3000},
    };
    for (const Case& c : cases) {
        g_score = 0;
        const unsigned seed = 9;
        std::vector<int> columns = DrawsAfterStars(seed, {800, 800, 800});
        for (int i = 0; i < 3; ++i) PlaceEnemy(i, 100 + 200 * i, c.ys[size_t(i)]);
        srand(seed);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_score, c.score);
        size_t respawned = 0;
        for (int i = 0; i < 3; ++i) {
            bool passed = c.ys[size_t(i)] > 600;
            EXPECT_EQ(g_enemies[i].Y(), passed ? -50 : c.ys[size_t(i)]) << i;
            // Draws are used in slot order and just by saucers that passed the bottom. With rows
            // 601, 300 and 700, slot 0 takes columns[0], slot 1 stays where it is, and slot 2
            // takes columns[1].
            EXPECT_EQ(g_enemies[i].X(), passed ? columns[respawned++] : 100 + 200 * i) << i;
        }
    }
}

TEST_F(EnemiesTest, TheScoreAtTheFrameEndChoosesTheLevelByItsBoundaries) {
    struct Case {
        int score, count, level;
    };
    // 8000, 30000 and 100000 still belong to the lower level; one point more moves up. A negative
    // score counts as level 0.
    const Case cases[] = {{-5000, 3, 0},  {8000, 3, 0},    {8001, 8, 1},   {30000, 8, 1},
                          {30001, 13, 2}, {100000, 13, 2}, {100001, 20, 3}};
    for (const Case& c : cases) {
        std::fill(std::begin(g_levelApplied), std::end(g_levelApplied), 0);
        g_enemyCount = 3;
        g_score = c.score;
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_enemyCount, c.count) << c.score;
        for (int level = 0; level < 4; ++level) EXPECT_EQ(g_levelApplied[level], level == c.level ? 1 : 0) << c.score;
    }
}

TEST_F(EnemiesTest, EachLevelIsAppliedOnlyTheFirstTimeTheScoreEndsAFrameInIt) {
    struct Step {
        int score, count;
    };
    const std::vector<std::vector<Step>> journeys = {
        {{9000, 8}, {2000, 8}},                // back into level 0 keeps eight
        {{40000, 13}, {9000, 8}, {40000, 8}},  // a first visit to a lower level lowers the count
        {{200000, 20}, {0, 20}, {50000, 13}, {0, 13}},
    };
    for (const std::vector<Step>& journey : journeys) {
        std::fill(std::begin(g_levelApplied), std::end(g_levelApplied), 0);
        // Level 0 is marked as already applied, so a fall back to a low score must leave the count
        // alone: after 200000 gives 20, a score of 0 keeps 20.
        g_levelApplied[0] = 1;
        g_enemyCount = 3;
        for (const Step& step : journey) {
            // The score is replaced while the flags and the count carry over from step to step. In
            // the second journey the return to 40000 keeps 8, since level 2 was used up by the
            // first step.
            g_score = step.score;
            ASSERT_EQ(RunFrame(), 0);
            EXPECT_EQ(g_enemyCount, step.count) << step.score;
        }
    }
}

}  // namespace
