// The player's actions: the ship's wrap, the volley and the napalm, through
// whole frames on the headless host.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "headless.h"
#include "rules/frame.h"
#include "rules/hits.h"
#include "rules/weapons.h"
#include "world_setup.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

struct Point {
    int x, y;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
};

// GoogleTest uses this operator to print both points when a comparison fails; without it the
// message would show raw bytes.
std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << ", " << p.y << ")"; }

Point ShotAt(int j) { return {g_shots[j].X(), g_shots[j].Y()}; }

using WeaponsTest = RulesTest;

TEST_F(WeaponsTest, TheShipWrapsOnlyOnceItHasLeftTheScreen) {
    struct Case {
        int x, wrappedX;
    };
    // The ship is 40 wide: a right edge of -1 wraps, 0 does not; x = 800 stays, 801 wraps.
    const Case cases[] = {{-41, 800}, {-40, -40}, {800, 800}, {801, -40}};
    for (const Case& c : cases) {
        g_ship->SetPosition(c.x, 540);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_ship->X(), c.wrappedX) << c.x;
        // The wrap comes after the drawing, so for one frame position and box differ: from 801 the
        // box still starts at 801 while X is already -40. The second frame brings them together.
        EXPECT_EQ(g_ship->GetBox().left, c.x) << "the box stays where the ship was drawn";
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_ship->GetBox().left, c.wrappedX) << "shown at the new place from the next frame";
    }
}

TEST_F(WeaponsTest, AVolleyFromAWrappingShipLeavesTheDrawnBoxAndTheNapalmTheNewPlace) {
    struct Case {
        int x, shotX, napalmX;
    };
    // The volley starts at the centre of the drawn box, 801 + 20 = 821, and the napalm at the
    // ship's position after the wrap, -40. Taking both from the same place would break one of the
    // two values.
    const Case cases[] = {{801, 821, -40}, {-41, -21, 800}};
    for (const Case& c : cases) {
        g_shotsLive = g_napalmLive = 0;
        g_ship->SetPosition(c.x, 540);
        headless::SetButtons(true, true);
        ASSERT_EQ(RunFrame(), 0);
        headless::SetButtons(false, false);
        EXPECT_EQ(ShotAt(0), (Point{c.shotX, 524})) << c.x;
        EXPECT_EQ(g_napalm->X(), c.napalmX) << c.x;
        EXPECT_EQ(g_napalm->Y(), 535) << "540 - 4.8, truncated";
        EXPECT_EQ(g_shotsLive, 1);
        EXPECT_EQ(g_napalmLive, 1);
    }
}

TEST_F(WeaponsTest, AVolleyFliesByTheAdvancingRuleWithAndWithoutPowers) {
    struct Case {
        int tripleShot, rapidFire;
        // Where each shot is after the frame. Without the extra guns, shots 1 and 2 are set on the
        // starting point but do not move. Rapid fire triples the step, 48 up instead of 16.
        // Sideways the sum is cut, so the diagonal shots end 12 left and 11 right of 420, or 34
        // and 33 with rapid fire.
        Point shots[3];
    };
    // From the centre of a 40-wide ship at (400, 540), one 16 ms step.
    const Case cases[] = {
        {0, 0, {{420, 524}, {420, 540}, {420, 540}}},
        {1, 0, {{420, 524}, {408, 524}, {431, 524}}},
        {0, 1, {{420, 492}, {420, 540}, {420, 540}}},
        {1, 1, {{420, 492}, {386, 492}, {453, 492}}},
    };
    for (const Case& c : cases) {
        g_shotsLive = 0;
        g_tripleShot = c.tripleShot;
        g_rapidFire = c.rapidFire;
        headless::SetButtons(true, false);
        ASSERT_EQ(RunFrame(), 0);
        headless::SetButtons(false, false);
        // Without the extra guns one shot is drawn, so the other two are checked for their
        // position alone.
        int drawn = c.tripleShot != 0 ? 3 : 1;
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(ShotAt(j), c.shots[j])
                << "shot " << j << ", triple " << c.tripleShot << ", rapid " << c.rapidFire;
            if (j < drawn) {
                EXPECT_EQ(ShownPixel(c.shots[j].x, c.shots[j].y), kWhite) << j;
                RECT box = g_shots[j].GetBox();
                // The box does not begin at the shot's position: it starts 3 pixels to the left
                // and ends 23 below.
                EXPECT_EQ(box.left, c.shots[j].x - 3);
                EXPECT_EQ(box.bottom, c.shots[j].y + 23);
            }
        }
    }
}

TEST_F(WeaponsTest, RapidFireSpeedsUpAVolleyAlreadyInFlight) {
    headless::SetButtons(true, false);
    ASSERT_EQ(RunFrame(), 0);
    headless::SetButtons(false, false);
    EXPECT_EQ(g_shots[0].Y(), 524);
    // The power is looked up in each frame, not kept from the moment of firing: the next step is
    // 48, and 524 - 48 = 476.
    g_rapidFire = 1;
    ASSERT_EQ(RunFrame(), 0);
    EXPECT_EQ(g_shots[0].Y(), 476);
}

TEST_F(WeaponsTest, AHeldButtonFiresAgainInTheFirstFrameAfterTheVolleyEnds) {
    PlaceShip(400, 40);
    headless::SetButtons(true, false);
    // From 40 the shot goes to 24, 8 and -8. Leaving the screen parks it at column -200 in that
    // third frame, and the held button starts a new volley in the fourth, not in the third.
    const Point expected[] = {{420, 24}, {420, 8}, {-200, -8}, {420, 24}};
    for (const Point& p : expected) {
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(ShotAt(0), p);
    }
}

TEST_F(WeaponsTest, AVolleyEndsWhenAShotLeavesTheScreen) {
    struct Case {
        int shipY, tripleShot;
        int live;
        Point shot0, shot1;
    };
    // The shot that ends the volley is moved to column -200 but keeps the row it reached, such as
    // 700 - 16 = 684.
    const Case cases[] = {
        {540, 0, 1, {420, 524}, {420, 540}},
        {-10, 0, 0, {-200, -26}, {420, -10}},
        {700, 0, 0, {-200, 684}, {420, 700}},
        {700, 1, 1, {420, 684}, {408, 684}},   // no bottom test with the extra guns
        {-10, 1, 0, {-200, -26}, {408, -26}},  // only the first shot found above is parked
    };
    for (const Case& c : cases) {
        g_shotsLive = 0;
        g_tripleShot = c.tripleShot;
        g_ship->SetPosition(400, c.shipY);
        headless::SetButtons(true, false);
        ASSERT_EQ(RunFrame(), 0);
        headless::SetButtons(false, false);
        EXPECT_EQ(g_shotsLive, c.live) << c.shipY << " triple " << c.tripleShot;
        EXPECT_EQ(ShotAt(0), c.shot0) << c.shipY << " triple " << c.tripleShot;
        EXPECT_EQ(ShotAt(1), c.shot1) << c.shipY << " triple " << c.tripleShot;
    }
}

TEST_F(WeaponsTest, TheNapalmIsParkedOnlyOnceItsTruncatedStepTakesItOffTheScreen) {
    struct Case {
        int y;
        uint32_t stepMs;
        int movedY, live, x;
    };
    const Case cases[] = {
        {0, 3, 0, 1, 600},        // -0.9 truncates to 0
        {0, 4, -1, 0, -200},      // -1.2 truncates to -1: parked
        {10, 16, 5, 1, 600},      // 10 - 4.8
        {700, 16, 695, 0, -200},  // launched below the bottom
    };
    // Parking changes the column alone, so the row still shows the step: 700 - 4.8 is cut to 695,
    // which is past 600, and the napalm goes to -200 with that row.
    for (const Case& c : cases) {
        g_napalmLive = 1;
        g_napalm->SetPosition(600, c.y);
        g_frameTime = c.stepMs;
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_napalm->Y(), c.movedY) << c.y << " in " << c.stepMs << " ms";
        EXPECT_EQ(g_napalm->X(), c.x) << c.y << " in " << c.stepMs << " ms";
        EXPECT_EQ(g_napalmLive, c.live) << c.y << " in " << c.stepMs << " ms";
    }
}

}  // namespace
