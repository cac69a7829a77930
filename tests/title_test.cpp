// The title slides on the virtual clock: what each flip shows, for how long,
// and that the slides are gone afterwards.
#include "display/title.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "bmp_writer.h"
#include "ddraw.h"
#include "display/display.h"
#include "display/draw.h"
#include "game_fixture.h"
#include "gdi_objects.h"
#include "headless.h"

namespace {

using Screen = std::vector<uint16_t>;
using Expected = std::function<uint32_t(int x, int y)>;

// Like the slides' other colours, this uses only the top five bits of red and blue and the top six
// of green, so RGB565 holds it without loss and pixels can be compared exactly.
constexpr uint32_t kOverlayColor = 0xF8FC00;

uint16_t Packed(uint32_t rgb) { return PackRgb565(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)); }

// The function is given the picture's own coordinates, so a slide stored at another size needs
// them scaled to the screen's first.
TestPicture Drawn(int width, int height, const Expected& color) {
    TestPicture picture = SolidPicture(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels[size_t(y) * size_t(width) + size_t(x)] = color(x, y);
    return picture;
}

// Slide 1 at half the screen's size, in four quadrants, so it must be stretched.
uint32_t Slide1(int x, int y) {
    // Rows are chosen by y and columns by x: (500, 100) gives [0][1], the green one.
    const uint32_t quadrants[2][2] = {{0xF80000, 0x00FC00}, {0x0000F8, 0x808080}};
    return quadrants[y >= 300][x >= 400];
}
// The overlay's first 100 columns are black; it is wide and tall enough to be
// cut at the screen's right and bottom edges.
uint32_t Overlay(int x, int) { return x < 100 ? 0 : kOverlayColor; }
uint32_t Slide3(int x, int) { return x < 400 ? 0x00FCF8 : 0xF800F8; }
// Larger than the screen: shrunk to fit.
uint32_t Slide4(int, int y) { return y < 300 ? 0x400020 : 0xC0A080; }

uint32_t Slide1WithOverlay(int x, int y) {
    // The overlay's corner is at (300, 500). Its black columns cover x 300 to 399, where slide 1
    // stays, so its colour begins at x = 400. At 560 by 120 it would reach (860, 620), past the
    // screen, so no right or bottom limit is tested.
    if (x >= 300 && y >= 500 && Overlay(x - 300, y - 500) != 0) return kOverlayColor;
    return Slide1(x, y);
}
uint32_t Black(int, int) { return 0; }

// Gives a count rather than a yes or no, so a failure tells how much of the screen is wrong. The
// screen must be a full 800 by 600, as the pixels are read unchecked.
int WrongPixels(const Screen& screen, const Expected& expected) {
    int wrong = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (PixelAt(screen, x, y) != Packed(expected(x, y))) ++wrong;
    return wrong;
}

class TitleTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_EQ(DisplayInit(800, 600, 16, hwnd_), 0);
        // With flips taking no time, the clock readings come from the sequence's own waits alone.
        headless::SetFlipAdvance(0);
        // Each picture is copied as it is shown, with its time since start_. The hook is set after
        // DisplayInit, so nothing from the set-up is recorded.
        headless::SetPresentHook([this](const uint16_t* pixels, int width, int height) {
            shown_.emplace_back(pixels, pixels + size_t(width) * size_t(height));
            shownAt_.push_back(headless::Clock() - start_);
        });
    }
    void TearDown() override {
        // The hook holds this fixture's address, so it must go before the fixture does.
        headless::SetPresentHook(nullptr);
        GameTest::TearDown();
    }
    void WriteSlides(const std::filesystem::path& directory, bool withOverlay) {
        const std::filesystem::path bitmaps = directory / "bitmaps";
        // Each stored pixel takes the colour of the screen pixel at twice its coordinates: (200,
        // 150) takes that of (400, 300), so the quadrants meet mid-screen once stretched.
        WriteBmp(bitmaps / "background.bmp", Drawn(400, 300, [](int x, int y) { return Slide1(2 * x, 2 * y); }));
        if (withOverlay) WriteBmp(bitmaps / "background2.bmp", Drawn(560, 120, Overlay));
        WriteBmp(bitmaps / "background3.bmp", Drawn(800, 600, Slide3));
        // Row 375 of 750 maps to 375 * 600 / 750 = 300, so the colour changes at the same height
        // after shrinking.
        WriteBmp(bitmaps / "background4.bmp", Drawn(1000, 750, [](int x, int y) { return Slide4(x, y * 600 / 750); }));
    }
    // Plays the sequence and checks its timing and that it left nothing behind.
    void Play() {
        // Counted before the sequence, since the display already holds surfaces of its own; only a
        // difference afterwards matters.
        const int surfaces = DirectDrawLiveSurfaceCount();
        const int objects = gdi::LiveObjectCount();
        start_ = headless::Clock();
        PlayTitleSequence(g_backBuffer, "bitmaps\\background.bmp");
        EXPECT_EQ(headless::Clock() - start_, 10600u);
        // The first three steps last 2600 ms each and the fourth 2800, which makes 10600; the last
        // flip comes right at the end, with no wait after it. The comparison also fails if there
        // are more or fewer than five flips.
        EXPECT_EQ(shownAt_, (std::vector<uint32_t>{0, 2600, 5200, 7800, 10600}));
        EXPECT_EQ(DirectDrawLiveSurfaceCount(), surfaces);
        EXPECT_EQ(gdi::LiveObjectCount(), objects);
    }

    ScratchDir scratch_;
    uint32_t start_ = 0;
    // One entry for each flip, in step with shownAt_.
    std::vector<Screen> shown_;
    std::vector<uint32_t> shownAt_;
};

TEST_F(TitleTest, FourSlidesTheSecondOverTheFirstThenBlack) {
    WriteSlides(scratch_.path(), true);
    WorkingDirectory cwd(scratch_.path());
    Play();
    // Play's own checks don't stop the test, so the count is asserted before the pictures are
    // indexed.
    ASSERT_EQ(shown_.size(), 5u);
    const Expected steps[] = {Slide1, Slide1WithOverlay, Slide3, Slide4, Black};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(WrongPixels(shown_[i], steps[i]), 0) << "flip " << i + 1;
    EXPECT_TRUE(headless::Problems().empty());
}

TEST_F(TitleTest, WithoutTheOverlayTheSecondStepShowsSlideOneAlone) {
    WriteSlides(scratch_.path(), false);
    WorkingDirectory cwd(scratch_.path());
    Play();
    ASSERT_EQ(shown_.size(), 5u);
    EXPECT_EQ(WrongPixels(shown_[1], Slide1), 0);
    EXPECT_EQ(WrongPixels(shown_[2], Slide3), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

TEST_F(TitleTest, WithNoSlidesAtAllTheTimingStaysAndTheScreenEndsBlack) {
    WorkingDirectory cwd(scratch_.path());
    // The back buffer starts white, so a black end can't be just what was there before.
    ClearSurface(g_backBuffer, 255, 255, 255);
    Play();
    ASSERT_EQ(shown_.size(), 5u);
    EXPECT_EQ(WrongPixels(shown_.back(), Black), 0);
    EXPECT_TRUE(headless::MessageBoxes().empty());
}

// The generated slides, from the working directory the tests run in.
TEST_F(TitleTest, TheGeneratedOverlaySitsInItsCornerAndLetsSlideOneShowThrough) {
    Play();
    ASSERT_EQ(shown_.size(), 5u);
    // The message is built only when the assertion fails, so front() isn't called on an empty
    // list.
    ASSERT_TRUE(headless::Problems().empty()) << headless::Problems().front();
    int changedOutside = 0, changedInside = 0, keptInside = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // The generated pictures' colours aren't known here, so the overlay is found by
            // comparing the second flip with the first.
            bool changed = PixelAt(shown_[1], x, y) != PixelAt(shown_[0], x, y);
            if (x < 300 || y < 500)
                changedOutside += changed;
            else
                ++(changed ? changedInside : keptInside);
        }
    EXPECT_EQ(changedOutside, 0);
    EXPECT_GT(changedInside, 0);
    EXPECT_GT(keptInside, 0) << "the overlay's black should leave slide 1 visible";
    EXPECT_EQ(WrongPixels(shown_.back(), Black), 0);
}

}  // namespace
