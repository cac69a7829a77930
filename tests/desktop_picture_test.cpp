// The desktop host's picture arithmetic: the pacing of the flips on monitors
// of any refresh rate, where the picture goes in a window, the host's own
// scaler, and which way of presenting a machine gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "noise_picture.h"
#include "sdl_flip_pacing.h"
#include "sdl_picture_scaler.h"
#include "sdl_presenters.h"

namespace {

using sdl_host::Filtering;
using sdl_host::PictureRect;
using sdl_host::PictureScaler;
using sdl_host::PixelFormat32;
using sdl_host::PresenterKind;
using sdl_host::PresentPath;
using sdl_host::Scaling;

constexpr int64_t kNsPerSecond = 1000000000;
constexpr int64_t kNsPerMs = 1000000;

// A game on a monitor: each frame takes drawNs to draw, then flips. The
// monitor refreshes every 1/refreshHz from phaseNs on; a picture is seen on
// the first refresh at or after it was presented, as vsync shows it.
struct Flip {
    int64_t returnNs;
    int64_t refresh;    // index of the refresh that shows the picture
    int64_t refreshNs;  // when that refresh is
};

std::vector<Flip> PlayFrames(int refreshHz, int64_t phaseNs, int frames, int64_t drawNs) {
    sdl_host::FlipPacer pacer(refreshHz);
    std::vector<Flip> flips;
    int64_t now = 5 * kNsPerSecond + 123456;
    for (int i = 0; i < frames; ++i) {
        now += drawNs;
        sdl_host::FlipTimes times = pacer.Next(now);
        int64_t presented = std::max(now, times.presentAtNs);
        // The first refresh at or after the present: ceiling of the refreshes elapsed.
        int64_t refresh = ((presented - phaseNs) * refreshHz + kNsPerSecond - 1) / kNsPerSecond;
        now = std::max(presented, times.returnAtNs);
        flips.push_back(Flip{now, refresh, phaseNs + refresh * kNsPerSecond / refreshHz});
    }
    return flips;
}

struct CadenceCase {
    int refreshHz;
    int flipsPerSecond;
    // The frame times the game measures, in its whole milliseconds.
    std::set<int64_t> frameMs;
    // How many refreshes each picture stays on the screen.
    std::set<int64_t> refreshesPerPicture;
};

TEST(FlipPacing, GivesTheGameSixtyFramesOnEveryFastMonitorAndEveryRefreshOnSlowOnes) {
    const CadenceCase cases[] = {
        {50, 50, {20}, {1}},      {60, 60, {16, 17}, {1}},     {75, 60, {16, 17}, {1, 2}},
        {120, 60, {16, 17}, {2}}, {144, 60, {16, 17}, {2, 3}}, {240, 60, {16, 17}, {4}},
    };
    for (const CadenceCase& c : cases) {
        for (int64_t phase : {int64_t(0), int64_t(kNsPerSecond / c.refreshHz * 37 / 100)}) {
            SCOPED_TRACE("at " + std::to_string(c.refreshHz) + " Hz, refresh phase " + std::to_string(phase) + " ns");
            const int seconds = 10;
            std::vector<Flip> flips = PlayFrames(c.refreshHz, phase, c.flipsPerSecond * seconds + 2, kNsPerMs);
            // The first picture goes out at once, as soon as it is drawn; the schedule runs from there.
            flips.erase(flips.begin());
            int64_t elapsed = flips.back().returnNs - flips.front().returnNs;
            EXPECT_NEAR(double(elapsed), double(seconds * kNsPerSecond), 1000.0);

            std::set<int64_t> frameMs, refreshesPerPicture;
            int64_t worstDistance = 0;
            for (size_t i = 1; i < flips.size(); ++i) {
                frameMs.insert(flips[i].returnNs / kNsPerMs - flips[i - 1].returnNs / kNsPerMs);
                refreshesPerPicture.insert(flips[i].refresh - flips[i - 1].refresh);
                worstDistance = std::max(worstDistance, std::abs(flips[i].refreshNs - flips[i].returnNs));
            }
            EXPECT_EQ(frameMs, c.frameMs);
            // No picture is skipped or shown twice, and each stays for a whole number of refreshes.
            EXPECT_EQ(refreshesPerPicture, c.refreshesPerPicture);
            // Above 60 Hz each picture is seen on the refresh nearest its slot.
            if (c.refreshHz > 60) {
                EXPECT_LE(worstDistance, kNsPerSecond / (2 * c.refreshHz));
            }
        }
    }
}

TEST(FlipPacing, PresentsAtOnceAtSixtyHertzAndJustAheadOfTheSlotAboveIt) {
    sdl_host::FlipPacer sixty(60), fast(144);
    int64_t now = kNsPerSecond;
    sdl_host::FlipTimes first = sixty.Next(now);
    EXPECT_EQ(first.presentAtNs, now);
    EXPECT_EQ(first.returnAtNs, now + kNsPerSecond / 60);
    sdl_host::FlipTimes next = sixty.Next(first.returnAtNs + kNsPerMs);
    EXPECT_EQ(next.presentAtNs, first.returnAtNs + kNsPerMs);

    sdl_host::FlipTimes fastFirst = fast.Next(now);
    sdl_host::FlipTimes fastNext = fast.Next(fastFirst.returnAtNs + kNsPerMs);
    EXPECT_EQ(fastNext.returnAtNs - fastNext.presentAtNs, kNsPerSecond / (2 * 144));
}

TEST(FlipPacing, AFrameLaterThanItsSlotStartsTheScheduleAgainInsteadOfRushing) {
    for (int refreshHz : {60, 144}) {
        SCOPED_TRACE(std::to_string(refreshHz) + " Hz");
        sdl_host::FlipPacer pacer(refreshHz);
        int64_t now = kNsPerSecond;
        now = pacer.Next(now).returnAtNs;
        // A frame that takes 40 ms: its flip goes out at once, and the frame
        // after it has a whole sixtieth of a second again.
        now += 40 * kNsPerMs;
        sdl_host::FlipTimes late = pacer.Next(now);
        EXPECT_EQ(late.presentAtNs, now);
        EXPECT_EQ(late.returnAtNs, now + kNsPerSecond / 60);
        sdl_host::FlipTimes after = pacer.Next(late.returnAtNs + kNsPerMs);
        EXPECT_EQ(after.returnAtNs - late.returnAtNs, (2 * kNsPerSecond / 60) - (kNsPerSecond / 60));
    }
}

struct PlacementCase {
    int outputWidth;
    int outputHeight;
    Scaling scaling;
    PictureRect expected;
};

TEST(PicturePlacement, FitKeepsTheShapeIntegerTakesTheLargestWholeMultipleStretchFillsAll) {
    const PlacementCase cases[] = {
        {800, 600, Scaling::Fit, {0, 0, 800, 600}},
        {1920, 1080, Scaling::Fit, {240, 0, 1440, 1080}},
        {1366, 768, Scaling::Fit, {171, 0, 1024, 768}},
        {1024, 600, Scaling::Fit, {112, 0, 800, 600}},
        {800, 1000, Scaling::Fit, {0, 200, 800, 600}},
        {640, 480, Scaling::Fit, {0, 0, 640, 480}},
        {1920, 1080, Scaling::Integer, {560, 240, 800, 600}},
        {2560, 1440, Scaling::Integer, {480, 120, 1600, 1200}},
        {3840, 2160, Scaling::Integer, {720, 180, 2400, 1800}},
        {1600, 1300, Scaling::Integer, {0, 50, 1600, 1200}},
        // Smaller than one to one: the whole picture, shrunk with its shape kept.
        {640, 480, Scaling::Integer, {0, 0, 640, 480}},
        {1920, 1080, Scaling::Stretch, {0, 0, 1920, 1080}},
        {640, 480, Scaling::Stretch, {0, 0, 640, 480}},
    };
    for (const PlacementCase& c : cases) {
        PictureRect got = sdl_host::PlacePicture(c.outputWidth, c.outputHeight, 800, 600, c.scaling);
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
                  std::vector<int>({c.expected.x, c.expected.y, c.expected.width, c.expected.height}))
            << c.outputWidth << " x " << c.outputHeight << ", scaling " << int(c.scaling);
    }
}

TEST(PicturePlacement, WholeMultiplesAndOneToOneTakeTheNearestPixelWhateverTheFilter) {
    EXPECT_TRUE(sdl_host::SamplesNearest({480, 120, 1600, 1200}, 800, 600, Scaling::Integer, Filtering::Linear));
    EXPECT_TRUE(sdl_host::SamplesNearest({0, 0, 800, 600}, 800, 600, Scaling::Fit, Filtering::Linear));
    EXPECT_TRUE(sdl_host::SamplesNearest({240, 0, 1440, 1080}, 800, 600, Scaling::Fit, Filtering::Nearest));
    EXPECT_FALSE(sdl_host::SamplesNearest({240, 0, 1440, 1080}, 800, 600, Scaling::Fit, Filtering::Linear));
    // An integer scaling shrunk onto a small screen is no whole multiple.
    EXPECT_FALSE(sdl_host::SamplesNearest({0, 0, 640, 480}, 800, 600, Scaling::Integer, Filtering::Linear));
    EXPECT_FALSE(sdl_host::SamplesNearest({0, 0, 1600, 1200}, 800, 600, Scaling::Stretch, Filtering::Linear));
}

constexpr PixelFormat32 kXrgb{16, 8, 0, 0};
constexpr uint32_t kUntouched = 0xDEADBEEF;

uint16_t Rgb565(int red, int green, int blue) {
    return uint16_t(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

// A small picture whose every pixel differs from its neighbours.
std::vector<uint16_t> PatternPicture(int width, int height) {
    std::vector<uint16_t> picture(size_t(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture[size_t(y) * size_t(width) + size_t(x)] = Rgb565(x * 32, y * 40, (x + y) * 16);
    return picture;
}

struct Output {
    int width;
    int height;
    std::vector<uint32_t> pixels;
    Output(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), kUntouched) {}
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

Output Scale(const std::vector<uint16_t>& picture, int width, int height, int outputWidth, int outputHeight,
             PictureRect target, bool nearest, PixelFormat32 format = kXrgb) {
    Output output(outputWidth, outputHeight);
    PictureScaler scaler;
    scaler.Configure(width, height, target, nearest, format);
    scaler.Draw(picture.data(), output.pixels.data(), outputWidth);
    return output;
}

uint32_t Xrgb(uint16_t pixel) {
    uint32_t red = pixel >> 11, green = (pixel >> 5) & 63, blue = pixel & 31;
    return ((red << 3 | red >> 2) << 16) | ((green << 2 | green >> 4) << 8) | (blue << 3 | blue >> 2);
}

TEST(PictureScaler, WholeMultiplesRepeatEachPixelExactlyAndLeaveTheBordersAlone) {
    const int width = 8, height = 6;
    std::vector<uint16_t> picture = PatternPicture(width, height);
    for (int multiple : {1, 2, 3}) {
        SCOPED_TRACE("times " + std::to_string(multiple));
        PictureRect target{5, 3, width * multiple, height * multiple};
        Output out = Scale(picture, width, height, target.width + 9, target.height + 7, target, true);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                bool inside =
                    x >= target.x && x < target.x + target.width && y >= target.y && y < target.y + target.height;
                uint32_t expected = inside ? Xrgb(picture[size_t((y - target.y) / multiple) * size_t(width) +
                                                          size_t((x - target.x) / multiple)])
                                           : kUntouched;
                ASSERT_EQ(out.At(x, y), expected) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(PictureScaler, ConvertsIntoTheFramebuffersOwnChannelOrderWithFullWhite) {
    std::vector<uint16_t> picture = {0xFFFF, Rgb565(255, 0, 0), Rgb565(0, 255, 0), Rgb565(0, 0, 255), 0};
    Output xrgb = Scale(picture, 5, 1, 5, 1, {0, 0, 5, 1}, true);
    EXPECT_EQ(xrgb.pixels, std::vector<uint32_t>({0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0}));
    // Blue in the high byte and an opaque alpha, as some framebuffers have it.
    Output abgr = Scale(picture, 5, 1, 5, 1, {0, 0, 5, 1}, true, PixelFormat32{0, 8, 16, 0xFF000000});
    EXPECT_EQ(abgr.pixels, std::vector<uint32_t>({0xFFFFFFFF, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000}));
}

TEST(PictureScaler, LinearFilterKeepsFlatColoursFlatAndRampsBetweenNeighbours) {
    // One colour stays that colour at every size, to the last pixel of every edge.
    std::vector<uint16_t> flat(8 * 6, Rgb565(200, 120, 40));
    for (PictureRect target : {PictureRect{0, 0, 13, 11}, PictureRect{0, 0, 5, 4}, PictureRect{0, 0, 8, 6}}) {
        Output out = Scale(flat, 8, 6, target.width, target.height, target, false);
        for (uint32_t pixel : out.pixels) ASSERT_EQ(pixel, Xrgb(flat[0]));
    }
    // Black beside white, widened: black at one end, white at the other, and
    // a ramp that never steps back in between.
    std::vector<uint16_t> edge = {0, 0xFFFF, 0, 0xFFFF};
    Output out = Scale(edge, 2, 2, 40, 2, {0, 0, 40, 2}, false);
    EXPECT_EQ(out.At(0, 0), 0u);
    EXPECT_EQ(out.At(39, 1), 0xFFFFFFu);
    for (int x = 1; x < 40; ++x) EXPECT_GE(out.At(x, 0) & 0xFF, out.At(x - 1, 0) & 0xFF) << "at " << x;
    // At one to one the linear filter copies the picture exactly.
    std::vector<uint16_t> picture = PatternPicture(8, 6);
    Output same = Scale(picture, 8, 6, 8, 6, {0, 0, 8, 6}, false);
    for (int i = 0; i < 8 * 6; ++i) ASSERT_EQ(same.pixels[size_t(i)], Xrgb(picture[size_t(i)]));
}

TEST(PictureScaler, LinearFilterBlendsEveryChannelOnItsOwn) {
    // Complementary colours in a checkerboard, blended across and down: at
    // every output pixel each channel takes the same share of its two colours,
    // so red and green, and blue and the fixed alpha, stay whole between them.
    // A channel that borrowed from its neighbour would leave its share.
    std::vector<uint16_t> picture = {Rgb565(255, 0, 255), Rgb565(0, 255, 0), Rgb565(0, 255, 0), Rgb565(255, 0, 255)};
    for (PixelFormat32 format : {kXrgb, PixelFormat32{0, 8, 16, 0xFF000000}, PixelFormat32{24, 16, 8, 0xFF}}) {
        Output out = Scale(picture, 2, 2, 37, 29, {0, 0, 37, 29}, false, format);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                uint32_t pixel = out.At(x, y);
                int red = int(pixel >> format.redShift & 0xFF), green = int(pixel >> format.greenShift & 0xFF),
                    blue = int(pixel >> format.blueShift & 0xFF);
                // Each of the two blends rounds down once.
                ASSERT_GE(red + green, 253) << "at " << x << ", " << y;
                ASSERT_LE(red + green, 255) << "at " << x << ", " << y;
                ASSERT_EQ(blue, red) << "at " << x << ", " << y;
                ASSERT_EQ(pixel & format.fixedBits, format.fixedBits) << "at " << x << ", " << y;
            }
        }
    }
}

// FNV-1a over every byte of the output, borders included.
uint64_t Checksum(const std::vector<uint32_t>& pixels) {
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t pixel : pixels) {
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= (pixel >> (8 * byte)) & 0xFF;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

TEST(PictureScaler, EveryVectorPathDrawsTheSamePixelsAtEverySizeFormatAndFilter) {
    // The pixels of the plain scaler this host has always drawn, for a picture
    // of noise, at the sizes players' screens have and at odd, tiny and
    // shrinking ones, in three framebuffer formats. Each path draws each
    // output twice, as every frame after the first reuses the scaler.
    struct Case {
        int width;
        int height;
        Scaling scaling;
        int format;
        bool nearest;
        uint64_t checksum;
    };
    const Case cases[] = {
        {1920, 1080, Scaling::Fit, 0, false, 0x30093e60a467d1cfull},
        {1920, 1080, Scaling::Fit, 0, true, 0xfd065643678162a6ull},
        {1920, 1080, Scaling::Fit, 1, false, 0xcda3077a8bf21d5bull},
        {1920, 1080, Scaling::Fit, 1, true, 0xa13c39dc0ffb6642ull},
        {1920, 1080, Scaling::Fit, 2, false, 0x27db936d1cf3c853ull},
        {1920, 1080, Scaling::Fit, 2, true, 0x50b716b32c89edf4ull},
        {1920, 1080, Scaling::Stretch, 0, false, 0x66f4e2dd2f753ab7ull},
        {1920, 1080, Scaling::Stretch, 0, true, 0x73dd789e6e699913ull},
        {1920, 1080, Scaling::Stretch, 1, false, 0xc13aba8507febcebull},
        {1920, 1080, Scaling::Stretch, 1, true, 0x82c3fa5546d9683bull},
        {1920, 1080, Scaling::Stretch, 2, false, 0xb2cc4cb9dbe8e5d3ull},
        {1920, 1080, Scaling::Stretch, 2, true, 0x4b0e2610b9184aefull},
        {1280, 720, Scaling::Fit, 0, false, 0x872bae9816f38ccfull},
        {1280, 720, Scaling::Fit, 0, true, 0xb578013c4993133dull},
        {1280, 720, Scaling::Fit, 1, false, 0xc8d198f8a9c38453ull},
        {1280, 720, Scaling::Fit, 1, true, 0x1676b8a8dbe5778dull},
        {1280, 720, Scaling::Fit, 2, false, 0x52586c2d921fc9cfull},
        {1280, 720, Scaling::Fit, 2, true, 0x4c20cdec1a6164cdull},
        {1366, 768, Scaling::Fit, 0, false, 0xe46a33a97e0b21efull},
        {1366, 768, Scaling::Fit, 0, true, 0xb6f01676945da4ceull},
        {1366, 768, Scaling::Fit, 1, false, 0x1492cda2f25fd417ull},
        {1366, 768, Scaling::Fit, 1, true, 0x21657bf380a760daull},
        {1366, 768, Scaling::Fit, 2, false, 0x97277b3861b136e7ull},
        {1366, 768, Scaling::Fit, 2, true, 0xc2b936093b88a680ull},
        {1024, 768, Scaling::Fit, 0, false, 0xf8b4357f92bfa333ull},
        {1024, 768, Scaling::Fit, 0, true, 0x7d80bf0f24070902ull},
        {1024, 768, Scaling::Fit, 1, false, 0x84e6c3ad3ef711fbull},
        {1024, 768, Scaling::Fit, 1, true, 0xe60cffe8d9e99ffeull},
        {1024, 768, Scaling::Fit, 2, false, 0x229f5ec636c4c303ull},
        {1024, 768, Scaling::Fit, 2, true, 0xc237324fde145758ull},
        {2560, 1440, Scaling::Fit, 0, false, 0x121cb7a9fc07c437ull},
        {2560, 1440, Scaling::Fit, 0, true, 0x43d1c45613129412ull},
        {2560, 1440, Scaling::Fit, 1, false, 0x226dc1f05fb79f8bull},
        {2560, 1440, Scaling::Fit, 1, true, 0x9734720c82814696ull},
        {2560, 1440, Scaling::Fit, 2, false, 0x77add3f7b5f166efull},
        {2560, 1440, Scaling::Fit, 2, true, 0x71738b362448de14ull},
        {3840, 2160, Scaling::Fit, 0, false, 0x71d49b9b096d3250ull},
        {3840, 2160, Scaling::Fit, 0, true, 0x643060b8bc3b1906ull},
        {3840, 2160, Scaling::Fit, 1, false, 0x3ec6e0cf286156bcull},
        {3840, 2160, Scaling::Fit, 1, true, 0x2c5e71ff16e8ef12ull},
        {3840, 2160, Scaling::Fit, 2, false, 0x7fd5b06648386a1aull},
        {3840, 2160, Scaling::Fit, 2, true, 0x39bcd7ca06211958ull},
        {801, 601, Scaling::Fit, 0, false, 0x54cd335d8d1ff916ull},
        {801, 601, Scaling::Fit, 0, true, 0x42614f0461713d88ull},
        {801, 601, Scaling::Fit, 1, false, 0x8c39da7a8a3d90a3ull},
        {801, 601, Scaling::Fit, 1, true, 0x5918ca91b2bb047dull},
        {801, 601, Scaling::Fit, 2, false, 0x5ffbadd5f4b73f97ull},
        {801, 601, Scaling::Fit, 2, true, 0x9f180a7d8e1a294dull},
        {640, 480, Scaling::Fit, 0, false, 0xd8d0d322f5d1b400ull},
        {640, 480, Scaling::Fit, 0, true, 0xf1711da9d3dd78bdull},
        {640, 480, Scaling::Fit, 1, false, 0xf2c021a7f494c328ull},
        {640, 480, Scaling::Fit, 1, true, 0xf3e9885233123fedull},
        {640, 480, Scaling::Fit, 2, false, 0xd10aa271896197faull},
        {640, 480, Scaling::Fit, 2, true, 0xc157a022a135baddull},
        {333, 97, Scaling::Stretch, 0, false, 0x1d8cfbc2b9f6a575ull},
        {333, 97, Scaling::Stretch, 0, true, 0x80b122a9b3fe9ea8ull},
        {333, 97, Scaling::Stretch, 1, false, 0x06edfa8da0b87748ull},
        {333, 97, Scaling::Stretch, 1, true, 0x1b697e5221f54459ull},
        {333, 97, Scaling::Stretch, 2, false, 0x54836e50f10b8a2eull},
        {333, 97, Scaling::Stretch, 2, true, 0x772e62f5587d300dull},
        {7, 3, Scaling::Stretch, 0, false, 0xd1c031fab96629a3ull},
        {7, 3, Scaling::Stretch, 0, true, 0x6ed51a5d92ab66b4ull},
        {7, 3, Scaling::Stretch, 1, false, 0x1052549e3399049aull},
        {7, 3, Scaling::Stretch, 1, true, 0xfc1374b8f3861ee9ull},
        {7, 3, Scaling::Stretch, 2, false, 0x2b7adb30f0d049f4ull},
        {7, 3, Scaling::Stretch, 2, true, 0xea5e82c2c7a04ec1ull},
        {1, 1, Scaling::Fit, 0, false, 0x45cce490349dd3ebull},
        {1, 1, Scaling::Fit, 0, true, 0x0e4d0062e6df39f8ull},
        {1, 1, Scaling::Fit, 1, false, 0xdadef07d3579fa1aull},
        {1, 1, Scaling::Fit, 1, true, 0xb057ff9ceb2775a1ull},
        {1, 1, Scaling::Fit, 2, false, 0x577d0f63116dfad8ull},
        {1, 1, Scaling::Fit, 2, true, 0x4535516429118e01ull},
        {1920, 1080, Scaling::Integer, 0, false, 0x8ade49164cb68901ull},
        {1920, 1080, Scaling::Integer, 0, true, 0x8ade49164cb68901ull},
        {1920, 1080, Scaling::Integer, 1, false, 0xb1a8b3a5ed393a85ull},
        {1920, 1080, Scaling::Integer, 1, true, 0xb1a8b3a5ed393a85ull},
        {1920, 1080, Scaling::Integer, 2, false, 0x947ddb1bd7b11061ull},
        {1920, 1080, Scaling::Integer, 2, true, 0x947ddb1bd7b11061ull},
        {2560, 1440, Scaling::Integer, 0, false, 0xadca9106f12e2092ull},
        {2560, 1440, Scaling::Integer, 0, true, 0xe59a0e1cdc4c9f8bull},
        {2560, 1440, Scaling::Integer, 1, false, 0x1198baff54dbbd36ull},
        {2560, 1440, Scaling::Integer, 1, true, 0x9bd0121f4e967e6bull},
        {2560, 1440, Scaling::Integer, 2, false, 0x5668f876e13b7e08ull},
        {2560, 1440, Scaling::Integer, 2, true, 0xbb3e7759613f601bull},
    };
    const PixelFormat32 formats[] = {kXrgb, PixelFormat32{0, 8, 16, 0xFF000000}, PixelFormat32{24, 16, 8, 0xFF}};
    const int width = 800, height = 600;
    const std::vector<uint16_t> picture = NoisePicture(width, height, 12345);
    std::vector<sdl_host::VectorPath> paths = sdl_host::AvailableVectorPaths();
#if defined(__x86_64__)
    // Every x86-64 processor has SSE2; the wider path is there where this one has AVX2.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[1], sdl_host::VectorPath::Sse2);
#endif
    for (sdl_host::VectorPath path : paths) {
        SCOPED_TRACE("path " + std::to_string(int(path)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " scaling " +
                         std::to_string(int(c.scaling)) + " format " + std::to_string(c.format) +
                         (c.nearest ? " nearest" : " linear"));
            PictureScaler scaler(path);
            scaler.Configure(width, height, sdl_host::PlacePicture(c.width, c.height, width, height, c.scaling),
                             c.nearest, formats[c.format]);
            std::vector<uint32_t> output(size_t(c.width) * size_t(c.height), kUntouched);
            scaler.Draw(picture.data(), output.data(), c.width);
            scaler.Draw(picture.data(), output.data(), c.width);
            EXPECT_EQ(Checksum(output), c.checksum);
        }
    }
}

TEST(PictureScaler, EveryVectorPathDrawsTheSamePixelsWhereverTheFramebufferStarts) {
    // The vector loops stream the rows that start on a whole vector and store
    // the others as they come: a framebuffer at each pixel's offset from a
    // 64-byte boundary, with a pitch that keeps every row's start there and
    // with ones that move it from row to row, draws as the plain loops do.
    const int width = 800, height = 600;
    const std::vector<uint16_t> picture = NoisePicture(width, height, 777);
    constexpr int kLineWords = 64 / int(sizeof(uint32_t));
    struct Case {
        int outputWidth;
        int pitch;
        int height;
    };
    const Case cases[] = {{1920, 1920, 1080}, {1366, 1366, 768}, {1440, 1444, 1080}, {1283, 1290, 722}};
    for (const Case& c : cases) {
        const PictureRect target = sdl_host::PlacePicture(c.outputWidth, c.height, width, height, Scaling::Fit);
        const size_t words = size_t(c.pitch) * size_t(c.height);
        PictureScaler plain(sdl_host::VectorPath::Plain);
        plain.Configure(width, height, target, false, kXrgb);
        std::vector<uint32_t> expected(words, kUntouched);
        plain.Draw(picture.data(), expected.data(), c.pitch);
        for (sdl_host::VectorPath path : sdl_host::AvailableVectorPaths()) {
            PictureScaler scaler(path);
            scaler.Configure(width, height, target, false, kXrgb);
            std::vector<uint32_t> storage(words + 2 * kLineWords);
            const size_t toLine = (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64 / sizeof(uint32_t);
            for (int offset = 0; offset < kLineWords; ++offset) {
                SCOPED_TRACE("path " + std::to_string(int(path)) + ", " + std::to_string(c.outputWidth) +
                             " wide, pitch " + std::to_string(c.pitch) + ", offset " + std::to_string(offset));
                uint32_t* output = storage.data() + toLine + size_t(offset);
                std::fill(output, output + words, kUntouched);
                scaler.Draw(picture.data(), output, c.pitch);
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), output));
            }
        }
    }
}

TEST(OpenGlRenderers, MesasSoftwareRasterizersAreToldFromGpus) {
    const std::pair<const char*, bool> names[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const auto& [name, software] : names) EXPECT_EQ(sdl_host::IsSoftwareOpenGl(name), software) << name;
}

TEST(PresenterChoice, OpenGlComesFirstOnlyWhereAGpuCanRenderItAndEveryListEndsInEveryWay) {
    auto automaticWithGpu = sdl_host::PresentersToTry(PresentPath::Automatic, true);
    EXPECT_EQ(automaticWithGpu.front().kind, PresenterKind::OpenGl);
    EXPECT_TRUE(automaticWithGpu.front().onlyOnGpu);
    EXPECT_EQ(sdl_host::PresentersToTry(PresentPath::Automatic, false).front().kind, PresenterKind::Framebuffer);
    const std::pair<PresentPath, PresenterKind> forced[] = {{PresentPath::OpenGl, PresenterKind::OpenGl},
                                                            {PresentPath::SdlSoftware, PresenterKind::SdlSoftware},
                                                            {PresentPath::Framebuffer, PresenterKind::Framebuffer}};
    for (const auto& [setting, kind] : forced) {
        auto tries = sdl_host::PresentersToTry(setting, true);
        EXPECT_EQ(tries.front().kind, kind);
        EXPECT_FALSE(tries.front().onlyOnGpu);
    }
    for (PresentPath setting :
         {PresentPath::Automatic, PresentPath::OpenGl, PresentPath::SdlSoftware, PresentPath::Framebuffer}) {
        for (bool gpu : {false, true}) {
            std::set<PresenterKind> unconditional;
            for (const auto& entry : sdl_host::PresentersToTry(setting, gpu))
                if (!entry.onlyOnGpu) unconditional.insert(entry.kind);
            EXPECT_EQ(unconditional.size(), 3u) << "setting " << int(setting) << ", GPU " << gpu;
        }
    }
}

}  // namespace
