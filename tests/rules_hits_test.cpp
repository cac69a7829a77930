// What hits what: the overlap test, the super bomb, the napalm, the shots and
// the rams, each through whole frames on the headless host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "app/globals.h"
#include "headless.h"
#include "headless_sound.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/hits.h"
#include "rules/weapons.h"
#include "world_setup.h"

namespace {

constexpr uint16_t kWhite = 0xFFFF;

// The test is not symmetric: points are taken from the outline of a and looked for in b, so
// exchanging the boxes can change the answer. A box wholly inside the other is found when it is a
// and missed when it is b.
TEST(BoxesOverlap, TrueWhenAPointOfAsOutlineLiesInB) {
    struct Case {
        RECT a, b;
        bool overlap;
        const char* what;
    };
    // The rows pin the edges. b includes its own sides, as the shared edge at 10 shows both ways
    // round. The scans along a run from left to right and from top to bottom without the end
    // value, so (right, bottom) is not reached, and an inverted a gives no point to test.
    const Case cases[] = {
        {{10, 10, 20, 20}, {0, 0, 30, 30}, true, "a inside b"},
        {{0, 0, 30, 30}, {10, 10, 20, 20}, false, "b inside a, clear of its outline"},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, true, "shared edge"},
        {{10, 0, 20, 10}, {0, 0, 10, 10}, true, "shared edge, exchanged"},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, false, "a's corner point (right, bottom) is not on its outline"},
        {{10, 10, 20, 20}, {0, 0, 10, 10}, true, "corner, exchanged"},
        {{0, 40, 100, 60}, {40, 0, 60, 100}, true, "cross"},
        {{40, 0, 60, 100}, {0, 40, 100, 60}, true, "cross, exchanged"},
        {{5, 5, 5, 5}, {0, 0, 10, 10}, false, "a without width or height"},
        {{8, 8, 2, 2}, {0, 0, 10, 10}, false, "a turned inside out"},
        {{0, 5, 10, 5}, {3, 0, 6, 10}, true, "a flat line: the column scan alone"},
        {{5, 0, 5, 10}, {0, 3, 10, 6}, true, "a thin upright: the row scan alone"},
        {{0, -30, 60, 0}, {0, 0, 0, 0}, true, "unfired shot box on a's bottom-left corner"},
        {{0, -29, 60, 1}, {0, 0, 0, 0}, true, "unfired shot box on a's left column"},
        {{1, -30, 61, 0}, {0, 0, 0, 0}, false, "unfired shot box just left of a"},
        {{-60, -30, 0, 0}, {0, 0, 0, 0}, false, "unfired shot box on a's excluded corner point"},
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, "one column apart"},
        {{0, 0, 10, 10}, {0, 11, 10, 20}, false, "one row apart"},
        {{100, 100, 160, 130}, {110, 105, 130, 125}, false, "shot box wholly inside a saucer"},
        {{110, 105, 130, 125}, {100, 100, 160, 130}, true, "saucer box around a shot box"},
        {{0, 0, 10, 10}, {20, 20, 15, 15}, false, "b turned inside out"},
    };
    for (const Case& c : cases) EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap) << c.what;
}

class HitsTest : public RulesTest {
protected:
    // Gathers the channels of every sample played in the log, whichever sample it was. The size of
    // the set therefore equals the number of explosions just when nothing else played and no two
    // shared a channel.
    static std::set<int> ExplosionChannels() {
        std::set<int> channels;
        for (const headless::SoundEvent& event : headless::SoundLog())
            if (event.kind == headless::SoundEvent::Kind::PlaySample) channels.insert(event.channel);
        return channels;
    }
};

TEST_F(HitsTest, TheSuperBombScoresSaucersStrictlyOnScreenAndSendsEveryActiveOneUp) {
    g_enemyCount = 5;
    const int ys[] = {-10, 0, 300, 599, 600};
    for (int i = 0; i < 5; ++i) PlaceEnemy(i, 50 + 150 * i, ys[i]);
    // The key stays down for the three frames of this test: the first has no bomb, the second sets
    // one off, and the third shows that the same held key does nothing more.
    headless::SetKey(DIK_SPACE, true);

    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_score, 0) << "Space without a bomb does nothing";
    EXPECT_TRUE(headless::SamplesPlayed().empty());
    EXPECT_EQ(g_enemies[2].Y(), 300);

    g_hasBomb = 1;
    const unsigned seed = 77;
    std::vector<int> columns = DrawsAfterStars(seed, {800, 800, 800, 800, 800});
    // The sequence must start afresh right before the frame for the predicted columns to hold.
    // Saucers off the screen draw a column too, hence five draws.
    srand(seed);
    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_score, 2000) << "only y = 300 and y = 599 count";
    EXPECT_EQ(g_hasBomb, 0);
    EXPECT_EQ(PlaysOf("bombexplode.wav"), 1);
    EXPECT_EQ(PlaysOf("explode.wav"), 0) << "the bomb plays no explosion per saucer";
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(g_enemies[i].X(), columns[size_t(i)]) << i;
        EXPECT_EQ(g_enemies[i].Y(), -300) << i;
    }

    // The white flash wipes the texts; explosions are drawn only for the two scored saucers.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 140; ++x) ASSERT_EQ(ShownPixel(x, y), kWhite) << x << "," << y;
    // This point lies away from both scored saucers, so white here means the flash. The same point
    // is checked again one frame later, when the flash must be over.
    EXPECT_EQ(ShownPixel(780, 200), kWhite);
    // The saucer stood at (350, 300) and is 60 by 30, so the search covers its box with 30 pixels
    // around it, 320 to 439 across and 270 to 359 down. One pixel that is not white is enough.
    bool explosionAt300 = false;
    for (int y = 270; y < 360; ++y)
        for (int x = 320; x < 440; ++x) explosionAt300 |= ShownPixel(x, y) != kWhite;
    EXPECT_TRUE(explosionAt300);

    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_TRUE(headless::SamplesPlayed().empty()) << "the bomb is gone";
    EXPECT_NE(ShownPixel(780, 200), kWhite);
}

TEST_F(HitsTest, TheNapalmBurnsThroughEverySaucerItTouchesEachAVoiceOfItsOwn) {
    g_napalmLive = 1;
    // The napalm moves before it is tested: 300 - 4.8 is cut to 295, and the three saucers are
    // laid around that place, not around row 300.
    g_napalm->SetPosition(200, 300);
    PlaceEnemy(0, 170, 280);  // the napalm's top row
    PlaceEnemy(1, 150, 325);  // its bottom row
    PlaceEnemy(2, 215, 300);  // its right column
    const unsigned seed = 5;
    std::vector<int> columns = DrawsAfterStars(seed, {800, 800, 800});
    srand(seed);

    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_score, 3000);
    EXPECT_EQ(PlaysOf("explode.wav"), 3);
    EXPECT_EQ(ExplosionChannels().size(), 3u) << "overlapping explosions play on separate channels";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_enemies[i].X(), columns[size_t(i)]);
        EXPECT_EQ(g_enemies[i].Y(), -50);
    }
    EXPECT_EQ(g_napalmLive, 1) << "hits do not stop the napalm";
    EXPECT_EQ(g_napalm->X(), 200);
    EXPECT_EQ(g_napalm->Y(), 295);
}

TEST_F(HitsTest, TheNapalmBurnsOnlyStrictlyBetweenTheTopAndTheBottom) {
    struct Case {
        int startY, landedY, score;
    };
    // A 16 ms step of -4.8 pixels truncates toward zero.
    const Case cases[] = {{6, 1, 1000}, {4, 0, 0}, {604, 599, 1000}, {605, 600, 0}};
    for (const Case& c : cases) {
        g_score = 0;
        g_napalmLive = 1;
        g_napalm->SetPosition(300, c.startY);
        // The saucer waits exactly where the napalm lands, so the two overlap in each case and the
        // row alone decides. Starting at 604 still scores, since the test sees 599, while starting
        // at 4 does not, since it lands on 0.
        PlaceEnemy(0, 300, c.landedY);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_napalm->Y(), c.landedY) << c.startY;
        EXPECT_EQ(g_score, c.score) << c.landedY;
        // Rows 0 and 600 burn nothing, yet the napalm is not parked there: the range for flying
        // includes both ends, the range for burning neither.
        EXPECT_EQ(g_napalmLive, 1) << c.landedY;
    }
}

TEST_F(HitsTest, ThreeShotsCanDestroyOneSaucerThreeTimesInAFrame) {
    g_tripleShot = 1;
    g_shotsLive = 1;
    const unsigned seed = 11;
    std::vector<int> columns = DrawsAfterStars(seed, {800, 800, 800});
    PlaceEnemy(0, 300, 280);
    g_shots[0].SetPosition(320, 316);
    // Each later shot lands, after its 16 ms diagonal step, on the saucer's
    // place after the previous kill, 50 pixels above the top.
    g_shots[1].SetPosition(columns[0] + 12, -34);
    // A diagonal step moves 16 up and between 11 and 12 sideways, cut to whole pixels after
    // adding. That makes 12 to the left for shot 1 and 11 to the right for shot 2, so they land on
    // (columns[0], -50) and (columns[1], -50).
    g_shots[2].SetPosition(columns[1] - 11, -34);
    srand(seed);

    ASSERT_EQ(RunHeardFrame(), 0);
    EXPECT_EQ(g_score, 3000);
    EXPECT_EQ(PlaysOf("explode.wav"), 3);
    // The saucer moves on after each kill, so the first two draws aim the later shots and the
    // third is where it ends.
    EXPECT_EQ(g_enemies[0].X(), columns[2]);
    EXPECT_EQ(g_enemies[0].Y(), -50);
    for (const Shot& shot : g_shots) {
        EXPECT_EQ(shot.X(), -200);
        EXPECT_EQ(shot.Y(), -70);
    }
    EXPECT_EQ(g_shotsLive, 0) << "a parked shot ends the volley in the same frame";
}

TEST_F(HitsTest, WithoutTheExtraGunsOnlyTheStraightShotIsTested) {
    struct Case {
        int tripleShot;
        int score;
        int secondSaucerY;
    };
    const Case cases[] = {{0, 1000, 290}, {1, 2000, -50}};
    for (const Case& c : cases) {
        g_score = 0;
        g_tripleShot = c.tripleShot;
        g_shotsLive = 1;
        PlaceEnemy(0, 300, 280);
        PlaceEnemy(1, 480, 290);
        g_shots[0].SetPosition(320, 316);
        // Touches saucer 1 where it stands and, with the extra guns, where it flies to.
        g_shots[1].SetPosition(512, 316);
        g_shots[2].SetPosition(700, 316);
        ASSERT_EQ(RunFrame(), 0);
        EXPECT_EQ(g_score, c.score) << c.tripleShot;
        EXPECT_EQ(g_enemies[1].Y(), c.secondSaucerY) << c.tripleShot;
    }
}

TEST_F(HitsTest, EachSaucerTouchingTheShipCostsThreeThousandAndEveryPower) {
    // Ship box (400, 540, 440, 580); each saucer meets a different part of its outline.
    const int contacts[][2] = {{390, 530}, {420, 570}, {350, 550}};
    // Saucers not meant to touch wait at -1000. The round with none touching is the control: the
    // score stays at 0, the powers are kept and no ring is drawn.
    for (int touching = 0; touching <= 3; ++touching) {
        g_score = 0;
        g_hasBomb = g_tripleShot = g_rapidFire = 1;
        for (int i = 0; i < 3; ++i)
            PlaceEnemy(i, i < touching ? contacts[i][0] : 20 * i, i < touching ? contacts[i][1] : -1000);
        ASSERT_EQ(RunHeardFrame(), 0);
        EXPECT_EQ(g_score, -3000 * touching) << touching;
        int kept = touching > 0 ? 0 : 1;
        EXPECT_EQ(g_hasBomb, kept) << touching;
        EXPECT_EQ(g_tripleShot, kept) << touching;
        EXPECT_EQ(g_rapidFire, kept) << touching;
        // The ship's centre is (420, 560), so this point lies 30 pixels to its right and 10
        // outside the ship's box.
        EXPECT_EQ(ShownPixel(450, 560) == kWhite, touching > 0) << "the ring around the ship's centre";
        EXPECT_EQ(g_enemies[0].Y(), touching > 0 ? 530 : -1000) << "a ram moves no saucer";
        EXPECT_TRUE(headless::SamplesPlayed().empty()) << "a ram is silent";
    }
}

TEST_F(HitsTest, ASaucerFallingThroughTheShipRamsItInEveryFrameOfContact) {
    // The top row after frame n is 494 + 4n. Contact starts at 510 in frame 4, when the saucer's
    // bottom edge reaches 540, and ends with 578 in frame 21; frame 22 is already at 582. After 25
    // frames it is at 594, not yet past the bottom, so no other penalty mixes in.
    PlaceEnemy(0, 390, 494, 0.25f);  // 4 pixels per 16 ms frame
    std::vector<int> ramFrames;
    for (int frame = 1; frame <= 25; ++frame) {
        int before = g_score;
        ASSERT_EQ(RunFrame(), 0);
        if (g_score == before - 3000)
            ramFrames.push_back(frame);
        else
            EXPECT_EQ(g_score, before) << frame;
    }
    // In contact while its top row is from 510 (touching the ship's top) to 580 (its bottom).
    std::vector<int> expected;
    for (int frame = 4; frame <= 21; ++frame) expected.push_back(frame);
    EXPECT_EQ(ramFrames, expected);
}

}  // namespace
