// The display device's set-up and the drawing primitives, against real pixels.
#include "display/display.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "display/draw.h"
#include "game_fixture.h"
#include "headless.h"

namespace {

// Judges the drawing code by the 16-bit values it leaves in the back buffer, and the set-up code
// by its result, its message box and the pointers it leaves. DisplayTest opens an 800 x 600
// display and blackens the back buffer before each test, so the lit pixels are the ones the test
// drew. The set-up failures start from GameTest instead, with no display open, because DisplayInit
// is itself the call under test. The display's objects are globals, which the drawing calls, the
// checks and DisplayShutdown all share.
class DisplayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(DisplayInit(800, 600, 16, hwnd_), 0);
        ClearSurface(g_backBuffer, 0, 0, 0);
    }
    // Rows lie 800 pixels apart, so (10, 20) is index 20 * 800 + 10 = 16010. Nothing checks the
    // range: x must stay in 0..799 and y in 0..599.
    uint16_t At(int x, int y) const { return g_backBuffer->Pixels()[y * 800 + x]; }
    // Any non-zero value counts as lit, whatever its colour, so the result means "what was drawn"
    // only on a buffer cleared to black.
    std::set<std::pair<int, int>> LitPixels() const {
        std::set<std::pair<int, int>> lit;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                if (At(x, y) != 0) lit.insert({x, y});
        return lit;
    }
    // An off-screen sprite filled with one colour, with a key-coloured (black) column at x = 5.
    LPDIRECTDRAWSURFACE7 MakeSprite(int width, int height, uint16_t color) {
        // The caller owns the surface and has to Release it.
        LPDIRECTDRAWSURFACE7 sprite = MakeOffscreenSurface(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) sprite->Pixels()[y * width + x] = x == 5 ? 0 : color;
        return sprite;
    }
};

TEST(PackRgb565, DropsLowBitsOfEachComponent) {
    struct Case {
        int r, g, b;
        uint16_t packed;
    };
    // Red and blue keep their top five bits and green its top six. 7, 3, 7 is the largest colour
    // that still packs to black; 8, 4, 8 sets the lowest bit of each field: 0x0800 + 0x0020 +
    // 0x0001 = 0x0821.
    const Case cases[] = {{255, 255, 255, 0xFFFF}, {254, 254, 254, 0xFFFF}, {255, 0, 0, 0xF800}, {0, 255, 0, 0x07E0},
                          {0, 0, 255, 0x001F},     {0, 0, 0, 0x0000},       {7, 3, 7, 0x0000},   {8, 4, 8, 0x0821}};
    for (const Case& c : cases) EXPECT_EQ(PackRgb565(c.r, c.g, c.b), c.packed) << c.r << "," << c.g << "," << c.b;
}

TEST_F(DisplayTest, DotsOfRadiusZeroAndOneAndClippedAtTheEdge) {
    EXPECT_EQ(DrawDot(10, 20, 255, 255, 255, g_backBuffer, 0), 0);
    EXPECT_EQ(LitPixels(), (std::set<std::pair<int, int>>{{10, 20}}));

    ClearSurface(g_backBuffer, 0, 0, 0);
    // A dot is a square of 2 * radius + 1 pixels a side, so radius 1 lights nine pixels around the
    // centre.
    EXPECT_EQ(DrawDot(100, 50, 255, 0, 0, g_backBuffer, 1), 0);
    std::set<std::pair<int, int>> square;
    for (int y = 49; y <= 51; ++y)
        for (int x = 99; x <= 101; ++x) square.insert({x, y});
    EXPECT_EQ(LitPixels(), square);
    EXPECT_EQ(At(100, 50), 0xF800);

    // The back buffer's clipper cuts what sticks out and the blit still succeeds.
    ClearSurface(g_backBuffer, 0, 0, 0);
    // The full square would span x -1..1 and y 598..600; without column -1 and row 600, four of
    // its nine pixels remain.
    EXPECT_EQ(DrawDot(0, 599, 255, 255, 255, g_backBuffer, 1), 0);
    EXPECT_EQ(LitPixels(), (std::set<std::pair<int, int>>{{0, 598}, {1, 598}, {0, 599}, {1, 599}}));
}

TEST_F(DisplayTest, RingsFollowTheMidpointCircle) {
    DrawRing(g_backBuffer, 100, 100, 1, 255, 255, 255, 0);
    EXPECT_EQ(LitPixels(), (std::set<std::pair<int, int>>{{100, 101}, {100, 99}, {101, 100}, {99, 100}}));

    ClearSurface(g_backBuffer, 0, 0, 0);
    DrawRing(g_backBuffer, 100, 100, 3, 255, 255, 255, 0);
    std::set<std::pair<int, int>> expected;
    // One eighth of the circle, mirrored by sign and by swapping i and j. (0, 3) gives 4 different
    // pixels, (1, 3) gives 8 and (2, 2) gives 4; the set drops the repeats, which leaves 16.
    for (auto [i, j] : {std::pair{0, 3}, {1, 3}, {2, 2}})
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                expected.insert({100 + sx * i, 100 + sy * j});
                expected.insert({100 + sx * j, 100 + sy * i});
            }
    EXPECT_EQ(LitPixels(), expected);

    ClearSurface(g_backBuffer, 0, 0, 0);
    // A negative radius draws nothing at all, not even the centre.
    DrawRing(g_backBuffer, 100, 100, -1, 255, 255, 255, 0);
    EXPECT_TRUE(LitPixels().empty());
}

TEST_F(DisplayTest, SpritesAreCopiedOrStretchedWithTheirKeyColourLeftOut) {
    const uint16_t green = PackRgb565(0, 255, 0);
    LPDIRECTDRAWSURFACE7 sprite = MakeSprite(40, 30, green);
    // The ground is blue because on black a copied key pixel would look the same as one left out.
    ClearSurface(g_backBuffer, 0, 0, 255);
    const uint16_t blue = PackRgb565(0, 0, 255);

    // With a stretch of 0 the point is the top left corner, so the 40 x 30 sprite ends at (139,
    // 229), and one step right or down is still ground.
    EXPECT_EQ(DrawSprite(100, 200, sprite, g_backBuffer, 0, 0, 0), 0);
    EXPECT_EQ(At(100, 200), green);
    EXPECT_EQ(At(139, 229), green);
    EXPECT_EQ(At(140, 229), blue);
    EXPECT_EQ(At(139, 230), blue);
    EXPECT_EQ(At(105, 210), blue) << "black key pixels leave the target unchanged";

    ClearSurface(g_backBuffer, 0, 0, 255);
    // The 30 widens the box on all four sides: x runs from 100 - 30 = 70 to 139 + 30 = 169 and y
    // from 170 to 259, which makes it 100 x 90.
    EXPECT_EQ(DrawSprite(100, 200, sprite, g_backBuffer, 30, 0, 0), 0);
    EXPECT_EQ(At(70, 170), green);
    EXPECT_EQ(At(169, 259), green);
    EXPECT_EQ(At(69, 170), blue);
    EXPECT_EQ(At(170, 259), blue);
    EXPECT_EQ(At(169, 260), blue);
    // Column 5 of 40, stretched to 100 columns, lands on columns 13 and 14 of the box.
    EXPECT_EQ(At(70 + 13, 200), blue);
    // Box column 11 comes from sprite column 11 * 40 / 100 = 4.4, still green, while 13 gives 5.2
    // and 14 gives 5.6, both in the key column.
    EXPECT_EQ(At(70 + 11, 200), green);
    sprite->Release();
}

TEST_F(DisplayTest, ClearingAndLabels) {
    EXPECT_EQ(ClearSurface(nullptr, 255, 255, 255), -1);
    EXPECT_EQ(ClearSurface(g_backBuffer, 255, 255, 255), 0);
    EXPECT_EQ(LitPixels().size(), 800u * 600u);
    // LitPixels only tells zero from non-zero, so the exact white is checked here. ASSERT stops at
    // the first wrong pixel instead of reporting up to 480000 of them.
    for (int i = 0; i < 800 * 600; ++i) ASSERT_EQ(g_backBuffer->Pixels()[i], 0xFFFF);

    ClearSurface(g_backBuffer, 0, 0, 0);
    // An empty text is a success that draws nothing, not an error.
    EXPECT_EQ(DrawLabel(g_backBuffer, "", 10, 10), 0);
    EXPECT_TRUE(LitPixels().empty());

    EXPECT_EQ(DrawLabel(g_backBuffer, "SCORE:", 0, 0), 0);
    std::set<std::pair<int, int>> lit = LitPixels();
    ASSERT_FALSE(lit.empty()) << "the default font draws real glyphs";
    for (auto [x, y] : lit) {
        EXPECT_LT(x, 70) << "the score's own text starts at x = 70";
        EXPECT_LT(y, 20) << "help lines are 20 pixels apart";
    }
    EXPECT_EQ(lit.size(), LitPixels().size());

    // Text needs a device context from the surface; when that is refused, the label reports -1.
    headless::FailCall(InjectedFault::GetDC);
    EXPECT_EQ(DrawLabel(g_backBuffer, "SCORE:", 200, 200), -1);
}

TEST_F(DisplayTest, ShutdownReleasesEverythingAndASecondCallDoesNothing) {
    DisplayShutdown();
    EXPECT_EQ(g_ddraw, nullptr);
    EXPECT_EQ(g_primary, nullptr);
    EXPECT_EQ(g_backBuffer, nullptr);
    EXPECT_EQ(g_clipper, nullptr);
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), 0);
    EXPECT_FALSE(headless::DisplayOpen()) << "releasing the device gives the screen back";
    // The pointers are already null here, so this call has nothing left to release.
    DisplayShutdown();
    EXPECT_EQ(g_ddraw, nullptr);
}

// One set-up call to fail, the message box text it must produce, and which of the four globals
// must be set afterwards.
struct InitFailure {
    InjectedFault call;
    const char* text;
    bool ddrawSet, primarySet, backBufferSet, clipperSet;
};

class DisplayInitFailure : public GameTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(DisplayInitFailure, ReportsTheStepAndKeepsWhatWasMade) {
    const InitFailure& failure = GetParam();
    headless::FailCall(failure.call);
    EXPECT_EQ(DisplayInit(800, 600, 16, hwnd_), -1);
    // Exactly one box shows that set-up stops at the first failure; the ASSERT also guards the [0]
    // below.
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Error!");
    EXPECT_EQ(headless::MessageBoxes()[0].text, failure.text);
    EXPECT_EQ(g_ddraw != nullptr, failure.ddrawSet);
    EXPECT_EQ(g_primary != nullptr, failure.primarySet);
    EXPECT_EQ(g_backBuffer != nullptr, failure.backBufferSet);
    EXPECT_EQ(g_clipper != nullptr, failure.clipperSet);

    // A partial set-up is released by the same shutdown, and only once.
    DisplayShutdown();
    DisplayShutdown();
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), 0);
}

// The rows follow the order of set-up, so the flags turn true from left to right. A failed
// QueryInterface still leaves g_ddraw null, while a failed SetHWnd or SetClipper comes after the
// clipper was made and leaves all four set.
INSTANTIATE_TEST_SUITE_P(
    EachStep, DisplayInitFailure,
    ::testing::Values(
        InitFailure{InjectedFault::DirectDrawCreate, "Could not create ddtemp", false, false, false, false},
        InitFailure{InjectedFault::QueryInterface, "Could not QueryInterface", false, false, false, false},
        InitFailure{InjectedFault::DisplaySetCooperativeLevel, "Could not SetCooperativeLevel", true, false, false,
                    false},
        InitFailure{InjectedFault::SetDisplayMode, "Could not set display mode", true, false, false, false},
        InitFailure{InjectedFault::CreateSurface, "Could not CreateSurface", true, false, false, false},
        InitFailure{InjectedFault::GetAttachedSurface, "Could not GetAttachedSurface", true, true, false, false},
        InitFailure{InjectedFault::CreateClipper, "Could not CreateClipper", true, true, true, false},
        InitFailure{InjectedFault::SetHWnd, "Could not SetHWND clipper", true, true, true, true},
        InitFailure{InjectedFault::SetClipper, "Could not SetClipper", true, true, true, true}),
    [](const ::testing::TestParamInfo<InitFailure>& info) {
        // The fault's name becomes the end of the test's name. GoogleTest wants these unique, so a
        // fault can have only one row.
        return std::string(headless::FaultName(info.param.call));
    });

TEST_F(GameTest, AnyModeButTheGamesOwnIsRefused) {
    // No fault is injected: the size alone makes the mode step fail, before any surface is made.
    EXPECT_EQ(DisplayInit(640, 480, 16, hwnd_), -1);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].text, "Could not set display mode");
    EXPECT_EQ(g_primary, nullptr);
}

}  // namespace
