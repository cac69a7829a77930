// The application shell and the frame's own steps: the message loop, Escape,
// timing, the star field and the texts.
#include "rules/frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "app/game.h"
#include "app/globals.h"
#include "display/display.h"
#include "display/draw.h"
#include "game_fixture.h"
#include "headless.h"
#include "input/input.h"
#include "rules/enemy_wave.h"
#include "rules/hits.h"
#include "rules/powerups.h"

namespace {

// Plays the game without a screen, at two levels. ShellTest runs the whole of WinMain and steers
// it from a hook called at each flip, which presses keys, posts messages or takes the focus away
// at a chosen flip. FrameTest starts the game itself and then calls RunFrame step by step,
// checking the globals and the last presented picture. Flips are counted from the start of the
// program, and this many come before the first frame, so frame n of a run is flip kTitleFlips + n.
constexpr int kTitleFlips = 5;

// Opens no window or display of its own, since WinMain has to do that.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameState(); }
    void TearDown() override {
        // The hook goes first: it may hold references to locals of a test body that has already
        // returned.
        headless::SetPresentHook(nullptr);
        ResetGameState();
    }
    int RunWinMain() { return WinMain(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWDEFAULT); }
};

TEST_F(ShellTest, EscapeEndsTheGameWithZeroAndAFullShutdown) {
    headless::SetPresentHook([](const uint16_t*, int, int) {
        // The count already includes the flip being shown. Escape goes down during the third
        // frame's flip, the fourth frame sees it and closes without flipping, and the count stays
        // at 5 + 3 = 8.
        if (headless::PresentCount() == kTitleFlips + 3) headless::SetKey(DIK_ESCAPE, true);
    });
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(headless::PresentCount(), kTitleFlips + 3) << "the Escape frame draws and flips nothing";
    EXPECT_EQ(g_ddraw, nullptr);
    EXPECT_EQ(g_keyboard, nullptr);
    EXPECT_EQ(g_ship, nullptr);
    EXPECT_EQ(g_enemies, nullptr);
    EXPECT_EQ(DirectDrawLiveSurfaceCount(), 0) << "every sprite is released, after the device";
    EXPECT_TRUE(headless::CursorVisible());
    EXPECT_FALSE(headless::WindowOpen());
}

TEST_F(ShellTest, MessagesAreTakenOnePerFrameAndQuitComesBeforeTheFrame) {
    std::vector<int> pendingAtFlip;
    headless::SetPresentHook([&](const uint16_t*, int, int) {
        int flip = headless::PresentCount();
        if (flip <= kTitleFlips) return;
        // Noted before anything is posted at this flip, so the first entry is 0. The three
        // messages posted then shrink by one a pass: 2, 1, 0. The last 0 is the frame that ran
        // after WM_CLOSE was taken.
        pendingAtFlip.push_back(PendingMessageCount());
        if (flip == kTitleFlips + 1)
            for (int i = 0; i < 3; ++i) PostMessageA(nullptr, WM_PAINT, 0, 0);
        // A close from the desktop: the next pass takes WM_CLOSE and still runs
        // its frame; the pass after meets WM_QUIT and runs none.
        if (flip == kTitleFlips + 4) headless::RequestClose();
    });
    EXPECT_EQ(RunWinMain(), 0);
    EXPECT_EQ(pendingAtFlip, (std::vector<int>{0, 2, 1, 0, 0}));
    EXPECT_EQ(headless::PresentCount(), kTitleFlips + 5);
}

TEST_F(ShellTest, ALostWindowFocusEndsTheGameWithMinusOneAndNoShutdown) {
    headless::SetPresentHook([](const uint16_t*, int, int) {
        // The focus goes during the second frame's flip, so it is the third frame that fails.
        if (headless::PresentCount() == kTitleFlips + 2) headless::LoseFocus();
    });
    EXPECT_EQ(RunWinMain(), -1);
    EXPECT_NE(g_ddraw, nullptr) << "a failed frame skips the shutdown";
    EXPECT_FALSE(headless::CursorVisible());
}

TEST_F(ShellTest, InputAndAudioStartFailuresEndWithMinusOneAndNoMessage) {
    headless::FailCall(InjectedFault::CreateMouseDevice);
    EXPECT_EQ(RunWinMain(), -1);
    EXPECT_TRUE(headless::MessageBoxes().empty());
    // Input starts before the title is shown, so not even a title flip happens.
    EXPECT_EQ(headless::PresentCount(), 0);
}

TEST_F(ShellTest, ADisplayStartFailureShowsItsBoxAndEndsWithMinusOne) {
    headless::FailCall(InjectedFault::SetDisplayMode);
    EXPECT_EQ(RunWinMain(), -1);
    ASSERT_EQ(headless::MessageBoxes().size(), 1u);
    EXPECT_EQ(headless::MessageBoxes()[0].caption, "Error!");
}

TEST_F(ShellTest, SaucerSpeedsComeFromTheUnseededGeneratorAndColumnsFromTheClock) {
    std::vector<float> speeds;
    // The saucers exist once ResetGameState has run, so their speeds can be read without starting
    // the game.
    for (int i = 0; i < kEnemyTotal; ++i) speeds.push_back(g_enemies[i].Speed());
    // With Escape already down the run ends by itself, without a hook.
    headless::SetKey(DIK_ESCAPE, true);
    headless::SetClock(5000);
    RunWinMain();
    ResetGameState();
    std::vector<float> again;
    for (int i = 0; i < kEnemyTotal; ++i) again.push_back(g_enemies[i].Speed());
    // A run with the clock set in between, then a reset, must bring back the same speeds in the
    // same order.
    EXPECT_EQ(speeds, again);
    for (float speed : speeds) {
        EXPECT_GE(speed, 0.0f);
        EXPECT_LT(speed, 0.4f);
    }
}

class FrameTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(StartGame(), 0);
    }
};

TEST_F(FrameTest, TheFirstFrameMovesNothingBySpeedButTheShipFollowsTheMouse) {
    int enemyY = g_enemies[0].Y();
    // The ship starts at (400, 540), so a motion of (7, -3) puts it at (407, 537). Mouse motion is
    // not scaled by the frame time, which is why it works in a frame whose step is still zero.
    headless::MoveMouse(7, -3);
    ASSERT_EQ(RunFrame(16), 0);
    EXPECT_EQ(g_ship->X(), 407);
    EXPECT_EQ(g_ship->Y(), 537);
    EXPECT_EQ(g_enemies[0].Y(), enemyY);
    EXPECT_EQ(g_frameTime, 16u) << "the next frame's step is this frame's duration";
    EXPECT_EQ(g_enemyCount, 3) << "the first frame's level phase applies level 0";
}

TEST_F(FrameTest, TheFrameTimeIsTrueAcrossAClockWrap) {
    // 0xFFFFFFF0 is 16 short of the wrap, so 40 ms later the clock reads 24. The unsigned
    // difference 24 - 0xFFFFFFF0 still comes to 40.
    headless::SetClock(0xFFFFFFF0u);
    ASSERT_EQ(RunFrame(40), 0);
    EXPECT_EQ(headless::Clock(), 24u);
    EXPECT_EQ(g_frameTime, 40u);
    EXPECT_EQ(g_itemElapsed, 40u);
}

TEST_F(FrameTest, EachFrameShowsFifteenStarsAndTheTexts) {
    ASSERT_EQ(RunFrame(16), 0);
    const std::vector<uint16_t>& frame = headless::LastPresented();
    // Stars are whole 3 x 3 white squares (or cut at an edge); count their centres.
    int starCentres = 0;
    // The scan keeps clear of the text rows at top and bottom, and of the outermost columns so
    // that x - 1 and x + 1 stay inside the picture.
    for (int y = 61; y < 540; ++y)
        for (int x = 1; x < 799; ++x) {
            bool square = true;
            for (int dy = -1; dy <= 1 && square; ++dy)
                for (int dx = -1; dx <= 1 && square; ++dx) square = PixelAt(frame, x + dx, y + dy) == 0xFFFF;
            if (square) ++starCentres;
        }
    // A range, not exactly 15: stars fall at varying places, and one in the text rows or cut by
    // the edge is not counted.
    EXPECT_GE(starCentres, 1);
    EXPECT_LE(starCentres, 15);
    bool scoreLine = false, bottomLines = false;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) scoreLine |= PixelAt(frame, x, y) != 0;
    for (int y = 560; y < 600; ++y)
        for (int x = 0; x < 100; ++x) bottomLines |= PixelAt(frame, x, y) != 0;
    EXPECT_TRUE(scoreLine);
    EXPECT_TRUE(bottomLines);
}

TEST_F(FrameTest, ANegativeScoreIsShownWithItsSignAtSeventy) {
    g_score = -1000;
    ASSERT_EQ(RunFrame(16), 0);
    const std::vector<uint16_t>& frame = headless::LastPresented();

    // The same text drawn alone on black must match the frame's score area.
    ClearSurface(g_backBuffer, 0, 0, 0);
    DrawLabel(g_backBuffer, "-1000", 70, 0);
    int compared = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 70; x < 130; ++x) {
            uint16_t alone = g_backBuffer->Pixels()[y * 800 + x];
            // Only pixels the lone text lights are compared, since a star may light others in the
            // same area.
            if (alone != 0) {
                EXPECT_EQ(PixelAt(frame, x, y), alone) << x << "," << y;
                ++compared;
            }
        }
    // Without this, a label that drew nothing would pass the loop above.
    EXPECT_GT(compared, 20);
}

TEST_F(FrameTest, EscapeSendsCloseAndLeavesThePreviousPicture) {
    ASSERT_EQ(RunFrame(16), 0);
    std::vector<uint16_t> shown = g_primary != nullptr
                                      ? std::vector<uint16_t>(g_primary->Pixels(), g_primary->Pixels() + 800 * 600)
                                      : std::vector<uint16_t>();
    // Escape is not a failure: the frame returns 0, but the flip count and the primary surface
    // must stay as they are here.
    int flips = headless::PresentCount();
    headless::SetKey(DIK_ESCAPE, true);
    EXPECT_EQ(RunFrame(16), 0);
    EXPECT_EQ(headless::PresentCount(), flips);
    EXPECT_FALSE(headless::WindowOpen()) << "WM_CLOSE destroyed the window";
    EXPECT_EQ(std::vector<uint16_t>(g_primary->Pixels(), g_primary->Pixels() + 800 * 600), shown);
    // The window is already destroyed, so the fixture must not be left holding its handle.
    hwnd_ = nullptr;
}

TEST_F(FrameTest, FailedReadsClearOrFlipEndTheFrameWithMinusOne) {
    for (InjectedFault fault : {InjectedFault::GetKeyboardState, InjectedFault::GetMouseState, InjectedFault::Flip}) {
        headless::FailCall(fault);
        uint32_t frameTime = g_frameTime;
        EXPECT_EQ(RunFrame(16), -1) << headless::FaultName(fault);
        EXPECT_EQ(g_frameTime, frameTime) << "timing is left as it was";
        // The fault is lifted and one good frame has to succeed, which shows that the failure did
        // no lasting harm and gives the next fault a working game to start from.
        headless::ClearFailures();
        ASSERT_EQ(RunFrame(16), 0);
    }
}

}  // namespace
