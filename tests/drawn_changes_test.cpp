// The flip chain says where each picture may differ from the one flipped
// before it, and a whole clear fills only what was drawn since the last: in
// frames drawn as the game draws them, and in what it never does (no clear,
// another colour, a write past the drawing calls), every pixel that changed
// lies in a block the flip names, and every picture is the one that clears
// filling every pixel give.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/draw.h"
#include "game_fixture.h"
#include "headless.h"
#include "host.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kBlocks = (kWidth + host::kChangeBlockWidth - 1) / host::kChangeBlockWidth;

uint64_t Fnv1a(const std::vector<uint16_t>& pixels) {
    uint64_t hash = 1469598103934665603u;
    for (uint16_t pixel : pixels) hash = (hash ^ pixel) * 1099511628211u;
    return hash;
}

class DrawnChangesTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(DisplayInit(kWidth, kHeight, 16, hwnd_), 0);
        sprite_ = MakeOffscreenSurface(24, 16);
        for (int i = 0; i < 24 * 16; ++i) sprite_->Pixels()[i] = i % 7 == 0 ? 0 : uint16_t(0x1234 + i);
        slide_ = MakeOffscreenSurface(kWidth, kHeight);
        for (int i = 0; i < kWidth * kHeight; ++i) slide_->Pixels()[i] = uint16_t(i * 37);
    }
    void TearDown() override {
        sprite_->Release();
        slide_->Release();
        GameTest::TearDown();
    }

    struct Frame {
        bool clearedBlack;
        bool writtenPastTheCalls;
        bool namedChanges;
        uint64_t picture;
    };

    // One frame of random drawing, flipped; with fillEverything, each clear
    // first takes writing access to the whole buffer, so that it can't know
    // what the buffer holds and fills every pixel.
    Frame DrawAndFlip(std::mt19937& random, bool fillEverything) {
        auto below = [&](int bound) { return int(random() % uint32_t(bound)); };
        Frame frame{false, false, false, 0};
        const int clear = below(20);
        if (clear < 17 || clear == 19) {
            if (fillEverything) (void)g_backBuffer->Pixels();
            frame.clearedBlack = clear < 17;
            EXPECT_EQ(frame.clearedBlack ? ClearSurface(g_backBuffer, 0, 0, 0) : ClearSurface(g_backBuffer, 0, 0, 255),
                      0);
        }
        for (int dots = below(40); dots > 0; --dots)
            DrawDot(below(kWidth + 10) - 5, below(kHeight + 10) - 5, 255, 255, below(256), g_backBuffer, below(4));
        if (below(4) == 0) DrawRing(g_backBuffer, below(kWidth), below(kHeight), below(150), 255, 128, 0, below(2));
        for (int sprites = below(8); sprites > 0; --sprites)
            DrawSprite(below(kWidth + 40) - 30, below(kHeight + 30) - 20, sprite_, g_backBuffer, below(3) * 4, 0, 0);
        const char* const texts[] = {"SCORE: 1200", "NAPALM", "g", "WWWWWWWWWWWWWWWWWWWWWWWWWW"};
        for (int labels = below(3); labels > 0; --labels)
            DrawLabel(g_backBuffer, texts[below(4)], below(kWidth + 40) - 40, below(kHeight + 20) - 10);
        if (below(50) == 0) g_backBuffer->Blt(nullptr, slide_, nullptr, DDBLT_WAIT, nullptr);
        if (below(50) == 0) {
            g_backBuffer->Pixels()[below(kWidth * kHeight)] = 0xF81F;
            frame.writtenPastTheCalls = true;
        }
        EXPECT_EQ(g_primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
        frame.namedChanges = !headless::LastChanges().blocks.empty();
        frame.picture = Fnv1a(headless::LastPresented());
        return frame;
    }

    LPDIRECTDRAWSURFACE7 sprite_ = nullptr;
    LPDIRECTDRAWSURFACE7 slide_ = nullptr;
};

TEST_F(DrawnChangesTest, EveryChangedPixelLiesInABlockTheFlipNames) {
    std::mt19937 random(20270103);
    ASSERT_EQ(ClearSurface(g_backBuffer, 0, 0, 0), 0);
    ASSERT_EQ(g_primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    std::vector<uint16_t> before = headless::LastPresented();
    uint64_t flipBefore = 0;
    Frame last{false, false, false, 0};
    int named = 0, expected = 0;
    for (int frame = 0; frame < 300; ++frame) {
        Frame drawn = DrawAndFlip(random, false);
        const std::vector<uint16_t>& after = headless::LastPresented();
        const headless::PresentedChanges& changes = headless::LastChanges();
        if (flipBefore != 0) {
            ASSERT_EQ(changes.flip, flipBefore + 1);
        }
        flipBefore = changes.flip;
        if (drawn.namedChanges) {
            ++named;
            ASSERT_EQ(changes.blocks.size(), size_t(kBlocks) * kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const size_t at = size_t(y) * kWidth + size_t(x);
                    if (before[at] == after[at]) continue;
                    ASSERT_NE(changes.blocks[size_t(y) * kBlocks + size_t(x / host::kChangeBlockWidth)], 0)
                        << "frame " << frame << ", pixel " << x << ", " << y;
                }
        }
        // Two frames cleared to black with nothing written past the drawing
        // calls: the game's every frame, whose changes must be known.
        if (frame > 0 && drawn.clearedBlack && last.clearedBlack && !drawn.writtenPastTheCalls &&
            !last.writtenPastTheCalls) {
            ++expected;
            EXPECT_TRUE(drawn.namedChanges) << "frame " << frame;
        }
        before = after;
        last = drawn;
    }
    EXPECT_GT(expected, 150);
    EXPECT_GE(named, expected);
}

TEST_F(DrawnChangesTest, AClearThatFillsOnlyWhatWasDrawnGivesThePicturesOfOneThatFillsEverything) {
    for (uint32_t seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<uint64_t> runs[2];
        for (bool fillEverything : {false, true}) {
            std::mt19937 random(seed);
            ASSERT_EQ(ClearSurface(g_backBuffer, 0, 0, 0), 0);
            ASSERT_EQ(g_primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            ASSERT_EQ(ClearSurface(g_backBuffer, 0, 0, 0), 0);
            ASSERT_EQ(g_primary->Flip(nullptr, DDFLIP_WAIT), DD_OK);
            for (int frame = 0; frame < 120; ++frame)
                runs[fillEverything].push_back(DrawAndFlip(random, fillEverything).picture);
        }
        for (size_t frame = 0; frame < runs[0].size(); ++frame) ASSERT_EQ(runs[0][frame], runs[1][frame]) << frame;
    }
}

}  // namespace
