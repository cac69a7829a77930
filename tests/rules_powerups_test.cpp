// The power-up drops: the timer, the fall, the pick-up and the loss, through
// whole frames on the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/globals.h"
#include "headless.h"
#include "headless_sound.h"
#include "input/input.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/powerups.h"
#include "world_setup.h"

namespace {

using PowerUpsTest = RulesTest;

// A power-up of kind placed falling where its 16 ms step lands it on the ship
// at (400, 540).
void DropOntoShip(int kind) {
    // g_itemKind picks the entry of g_items that falls and g_itemLive says that it is falling, so
    // both must agree with the entry placed here. Row 520 plus a step of 9.6 is cut to 529, still
    // above the ship's top at 540, so it is the lower part of the power-up that makes contact.
    g_itemKind = kind;
    g_itemLive = 1;
    g_items[kind].SetPosition(404, 520);
}

TEST_F(PowerUpsTest, TheDropTimerTicksAtFourThousandMillisecondsAndDropsOnlyWhenNoneFalls) {
    struct Case {
        uint32_t elapsed;
        int liveBefore;
        bool ticks, drops;
    };
    // The timer ticks at 4000, not after it. With a power-up already falling it still restarts its
    // clock but leaves the falling one alone.
    const Case cases[] = {{3999, 0, false, false}, {4000, 0, true, true}, {4000, 1, true, false}};
    for (const Case& c : cases) {
        g_itemElapsed = c.elapsed;
        g_itemKind = 1;
        g_itemLive = c.liveBefore;
        g_items[1].SetPosition(100, 100);
        uint32_t clockBefore = g_itemClock;
        uint32_t frameStart = headless::Clock();
        const unsigned seed = 21;
        // The order of the two draws matters: first the kind out of three, then the column out of
        // 800.
        std::vector<int> draws = DrawsAfterStars(seed, {3, 800});
        srand(seed);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_itemClock, c.ticks ? frameStart : clockBefore) << c.elapsed;
        EXPECT_EQ(g_itemLive, c.ticks || c.liveBefore ? 1 : 0) << c.elapsed;
        if (c.drops) {
            EXPECT_EQ(g_itemKind, draws[0]);
            // A dropped power-up first moves in the next frame.
            EXPECT_EQ(g_items[g_itemKind].X(), draws[1] - kPowerUpSize);
            EXPECT_EQ(g_items[g_itemKind].Y(), -50);
        } else {
            EXPECT_EQ(g_itemKind, 1);
        }
    }
}

TEST_F(PowerUpsTest, AFallingPowerUpAdvancesTruncatedTowardZeroAndIsLostPastTheBottom) {
    struct Case {
        int y;
        uint32_t stepMs;
        int movedY, live;
    };
    const Case cases[] = {
        {-50, 16, -40, 1},  // -40.4: the step rounds up above the top
        {100, 16, 109, 1},  // 109.6: it rounds down on the screen
        {-50, 1, -49, 1},  {-1, 1, 0, 1}, {0, 1, 0, 1}, {600, 0, 600, 1}, {601, 0, -70, 0},  // parked at (-200, -70)
    };
    for (const Case& c : cases) {
        g_itemKind = 2;
        g_itemLive = 1;
        g_items[2].SetPosition(100, c.y);
        // A step of 0 ms moves nothing, which leaves the bottom test by itself: 600 stays and 601
        // is lost. Otherwise the sum is cut, not the step: -50 + 9.6 is -40.4 and gives -40, where
        // cutting the step to 9 first would give -41.
        g_frameTime = c.stepMs;
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_items[2].Y(), c.movedY) << c.y << " in " << c.stepMs << " ms";
        EXPECT_EQ(g_items[2].X(), c.live ? 100 : -200) << c.y;
        EXPECT_EQ(g_itemLive, c.live) << c.y;
    }
}

TEST_F(PowerUpsTest, APickUpGrantsThePowerOfItsKindWithItsSound) {
    struct Case {
        int kind, live;
        int bomb, triple, rapid;
    };
    const Case cases[] = {{0, 1, 1, 0, 0}, {1, 1, 0, 1, 0}, {2, 1, 0, 0, 1}, {0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        g_hasBomb = g_tripleShot = g_rapidFire = 0;
        DropOntoShip(c.kind);
        // Must follow DropOntoShip, which sets the flag to 1. In the last case the power-up lies
        // within reach of the ship but is not falling, so it grants nothing and makes no sound.
        g_itemLive = c.live;
        const unsigned seed = 2;
        int column = DrawsAfterStars(seed, {800})[0];
        srand(seed);
        ASSERT_EQ(RunHeardFrame(), 0);
        EXPECT_EQ(g_hasBomb, c.bomb) << c.kind;
        EXPECT_EQ(g_tripleShot, c.triple) << c.kind;
        EXPECT_EQ(g_rapidFire, c.rapid) << c.kind;
        EXPECT_EQ(g_itemLive, 0);
        EXPECT_EQ(PlaysOf("gotbomb.wav"), c.live) << c.kind;
        if (c.live != 0) {
            EXPECT_EQ(g_items[c.kind].X(), column);
            EXPECT_EQ(g_items[c.kind].Y(), -100);
        } else {
            EXPECT_EQ(g_items[c.kind].Y(), 520) << "a power-up that is not falling stays put";
        }
    }
}

TEST_F(PowerUpsTest, APowerPickedUpInTheFrameOfARamIsKept) {
    g_hasBomb = 1;
    PlaceEnemy(0, 390, 530);
    // The saucer rams and the power-up is caught in the same frame. The ram clears the powers
    // first; in the other order the extra guns would be lost as well.
    DropOntoShip(1);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_score, -3000);
    EXPECT_EQ(g_hasBomb, 0) << "the ram took the bomb";
    EXPECT_EQ(g_tripleShot, 1) << "then the pick-up granted the extra guns";
    EXPECT_EQ(PlaysOf("gotbomb.wav"), 1);
}

TEST_F(PowerUpsTest, ABombPickedUpWithSpaceHeldGoesOffInTheNextFrame) {
    // The key is held through both frames. Space is handled before the pick-up within a frame, so
    // the new bomb waits for the next one, where it scores the saucer and sends it to -300.
    headless::SetKey(DIK_SPACE, true);
    PlaceEnemy(0, 100, 300);
    DropOntoShip(0);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_hasBomb, 1);
    EXPECT_EQ(PlaysOf("bombexplode.wav"), 0);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_hasBomb, 0);
    EXPECT_EQ(PlaysOf("bombexplode.wav"), 1);
    EXPECT_EQ(g_score, 1000);
    EXPECT_EQ(g_enemies[0].Y(), -300);
}

}  // namespace
