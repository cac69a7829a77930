// Presenting only what changed: whatever reaches the screen through the
// rectangles the host sends must be, after every frame, exactly what a whole
// repaint of the same picture gives, on the window system that keeps one
// framebuffer (X11) and on the one that rotates two (Wayland), for every
// scaling, filter and vector path, through resizes, pauses and notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "changing_pictures.h"
#include "sdl_picture_changes.h"
#include "sdl_picture_scaler.h"

namespace {

using sdl_host::ChangedPartsScaler;
using sdl_host::Filtering;
using sdl_host::HeldPicture;
using sdl_host::PictureRect;
using sdl_host::PictureScaler;
using sdl_host::PixelFormat32;
using sdl_host::Scaling;
using sdl_host::VectorPath;

constexpr PixelFormat32 kXrgb{16, 8, 0, 0xFF000000};
constexpr int kWidth = ChangingPictures::kWidth;
constexpr int kHeight = ChangingPictures::kHeight;
// What the screen shows where nothing was ever sent.
constexpr uint32_t kNeverSent = 0x00C0FFEE;

struct Output {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    Output(int w, int h, uint32_t fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    // The window system's copy of the rectangles sent.
    void CopyFrom(const Output& framebuffer, const std::vector<PictureRect>& rects) {
        for (const PictureRect& rect : rects) {
            ASSERT_GE(rect.x, 0);
            ASSERT_GE(rect.y, 0);
            ASSERT_LE(rect.x + rect.width, width);
            ASSERT_LE(rect.y + rect.height, height);
            for (int y = rect.y; y < rect.y + rect.height; ++y)
                for (int x = rect.x; x < rect.x + rect.width; ++x)
                    pixels[size_t(y) * size_t(width) + size_t(x)] =
                        framebuffer.pixels[size_t(y) * size_t(width) + size_t(x)];
        }
    }
};

// A whole repaint: a fresh black framebuffer and the whole picture scaled into it.
Output WholeRepaint(const std::vector<uint16_t>& picture, int width, int height, Scaling scaling, Filtering filtering,
                    VectorPath path) {
    Output output(width, height, 0xFF000000);
    PictureRect target = sdl_host::PlacePicture(width, height, kWidth, kHeight, scaling);
    PictureScaler scaler(path);
    scaler.Configure(kWidth, kHeight, target, sdl_host::SamplesNearest(target, kWidth, kHeight, scaling, filtering),
                     kXrgb);
    scaler.Draw(picture.data(), output.pixels.data(), width);
    return output;
}

// The first pixel where the screen differs from the whole repaint, or empty.
std::string FirstDifference(const Output& screen, const Output& whole) {
    for (int y = 0; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            size_t at = size_t(y) * size_t(whole.width) + size_t(x);
            if (screen.pixels[at] != whole.pixels[at]) return "at " + std::to_string(x) + ", " + std::to_string(y);
        }
    return std::string();
}

struct Case {
    int width;
    int height;
    Scaling scaling;
    Filtering filtering;
};

// Full screen on common monitors, the window at one to one, a shrunken
// window, an odd size and the integer scaling's bands.
const Case kCases[] = {
    {1920, 1080, Scaling::Fit, Filtering::Linear},     {1920, 1080, Scaling::Fit, Filtering::Nearest},
    {1920, 1080, Scaling::Stretch, Filtering::Linear}, {1920, 1080, Scaling::Integer, Filtering::Linear},
    {800, 600, Scaling::Fit, Filtering::Linear},       {1366, 768, Scaling::Fit, Filtering::Linear},
    {997, 613, Scaling::Stretch, Filtering::Nearest},  {640, 480, Scaling::Fit, Filtering::Linear},
};

// Where a flip may differ from the one before, as the drawing names it: the
// blocks that do, and as drawing over what was there names more, every
// block beside one that does.
class NamedChanges {
public:
    const host::PictureChanges& After(const std::vector<uint16_t>& before, const std::vector<uint16_t>& after) {
        constexpr int kBlocks = (kWidth + host::kChangeBlockWidth - 1) / host::kChangeBlockWidth;
        blocks_.assign(size_t(kBlocks) * kHeight, 0);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const size_t at = size_t(y) * kWidth + size_t(x);
                if (before[at] == after[at]) continue;
                const int block = x / host::kChangeBlockWidth;
                for (int near = std::max(0, block - 1); near <= std::min(kBlocks - 1, block + 1); ++near)
                    blocks_[size_t(y) * kBlocks + size_t(near)] = 1;
            }
        changes_ = host::PictureChanges{++flip_, blocks_.data()};
        return changes_;
    }
    // A flip whose changes are not known, the bomb's flash drawn whole.
    const host::PictureChanges& Unknown() {
        changes_ = host::PictureChanges{++flip_, nullptr};
        return changes_;
    }

private:
    uint64_t flip_ = 0;
    std::vector<uint8_t> blocks_;
    host::PictureChanges changes_;
};

// Each event of the frames as the host meets it: the notice and the pause
// are the host's own pictures, sent whole and with no flip's changes; a
// resize halfway lays everything out again.
template <typename ShowFrame, typename Resize>
void PlayFrames(uint32_t seed, int frames, ShowFrame showFrame, Resize resize) {
    ChangingPictures pictures(seed);
    NamedChanges named;
    std::vector<uint16_t> flipped(size_t(kWidth) * kHeight, 0);
    for (int frame = 0; frame < frames; ++frame) {
        PictureEvent event = frame == 0 ? PictureEvent::Play : pictures.NextEvent();
        if (frame == frames / 2) resize();
        const std::vector<uint16_t>& picture = pictures.Step(event);
        const bool hosts = event == PictureEvent::Notice || event == PictureEvent::Pause;
        host::PictureChanges changes;
        if (!hosts) {
            changes = event == PictureEvent::Bomb ? named.Unknown() : named.After(flipped, picture);
            flipped = picture;
        }
        showFrame(picture, hosts, changes, frame);
    }
}

TEST(ChangedParts, OneFramebufferSendsWhatMakesTheScreenAWholeRepaint) {
    for (VectorPath path : sdl_host::AvailableVectorPaths()) {
        for (const Case& each : kCases) {
            SCOPED_TRACE("path " + std::to_string(int(path)) + ", " + std::to_string(each.width) + " x " +
                         std::to_string(each.height));
            int width = each.width, height = each.height;
            ChangedPartsScaler changes{PictureScaler(path)};
            Output framebuffer(width, height, 0xFF000000), screen(width, height, kNeverSent);
            auto configure = [&]() {
                framebuffer = Output(width, height, 0xFF000000);
                screen = Output(width, height, kNeverSent);
                changes.Configure(kWidth, kHeight, width, height, each.scaling, each.filtering, kXrgb);
            };
            configure();
            PlayFrames(
                uint32_t(width * 31 + height), 40,
                [&](const std::vector<uint16_t>& picture, bool whole, const host::PictureChanges& named, int frame) {
                    if (whole) changes.SendWhole();
                    // A resize that hands the framebuffer new memory at the old
                    // address, which the presenter blackens.
                    if (frame % 17 == 9) {
                        std::fill(framebuffer.pixels.begin(), framebuffer.pixels.end(), 0xFF000000);
                        changes.RedrawWhole();
                    }
                    screen.CopyFrom(framebuffer,
                                    changes.Show(picture.data(), nullptr, framebuffer.pixels.data(), width, named));
                    ASSERT_EQ(FirstDifference(screen,
                                              WholeRepaint(picture, width, height, each.scaling, each.filtering, path)),
                              "")
                        << "frame " << frame;
                },
                [&]() {
                    width = width * 3 / 4 + 1;
                    height = height * 5 / 6;
                    configure();
                });
        }
    }
}

TEST(ChangedParts, RotatingFramebuffersEachTakeWhatTheyMissedAndTheDamageMakesTheScreenAWholeRepaint) {
    // The compositor keeps its own copy of the surface and takes from each
    // buffer attached only its damage; the buffers take turns, but the one
    // just handed back may go again at once.
    struct Buffer {
        Output pixels;
        HeldPicture held;
    };
    for (const Case& each : kCases) {
        SCOPED_TRACE(std::to_string(each.width) + " x " + std::to_string(each.height));
        int width = each.width, height = each.height;
        ChangedPartsScaler changes;
        std::vector<Buffer> buffers;
        Output screen(width, height, kNeverSent);
        auto configure = [&]() {
            buffers.assign(2, Buffer{Output(width, height, 0xFF000000), HeldPicture()});
            screen = Output(width, height, kNeverSent);
            changes.Configure(kWidth, kHeight, width, height, each.scaling, each.filtering, kXrgb);
        };
        configure();
        size_t next = 0;
        PlayFrames(
            uint32_t(width * 17 + height), 60,
            [&](const std::vector<uint16_t>& picture, bool whole, const host::PictureChanges& named, int frame) {
                if (whole) changes.SendWhole();
                if (frame % 5 != 3) next = 1 - next;
                Buffer& buffer = buffers[next];
                screen.CopyFrom(buffer.pixels,
                                changes.Show(picture.data(), &buffer.held, buffer.pixels.pixels.data(), width, named));
                Output repaint = WholeRepaint(picture, width, height, each.scaling, each.filtering,
                                              sdl_host::AvailableVectorPaths().back());
                ASSERT_EQ(FirstDifference(buffer.pixels, repaint), "") << "the buffer, frame " << frame;
                ASSERT_EQ(FirstDifference(screen, repaint), "") << "the screen, frame " << frame;
            },
            [&]() {
                width = width / 2 + 3;
                height = height * 2 / 3;
                configure();
            });
    }
}

TEST(ChangedParts, APictureLikeTheLastSendsNothingAndSmallChangesSendLittle) {
    ChangedPartsScaler changes;
    Output framebuffer(1920, 1080, 0xFF000000);
    changes.Configure(kWidth, kHeight, 1920, 1080, Scaling::Fit, Filtering::Linear, kXrgb);
    std::vector<uint16_t> picture(size_t(kWidth) * kHeight, 0);
    ASSERT_EQ(changes.Show(picture.data(), nullptr, framebuffer.pixels.data(), 1920).size(), 1u);
    EXPECT_TRUE(changes.Show(picture.data(), nullptr, framebuffer.pixels.data(), 1920).empty());
    // Two stars far apart on one row, one in a row far below: three small
    // rectangles, none as wide as the picture, around where they are.
    picture[100 * kWidth + 10] = 0xFFFF;
    picture[100 * kWidth + 700] = 0xFFFF;
    picture[500 * kWidth + 400] = 0xFFFF;
    const std::vector<PictureRect>& sent = changes.Show(picture.data(), nullptr, framebuffer.pixels.data(), 1920);
    ASSERT_EQ(sent.size(), 3u);
    int area = 0;
    for (const PictureRect& rect : sent) area += rect.width * rect.height;
    EXPECT_LE(area, 3 * 24 * 4);
    // The screen is 1.8 times the picture: the star of row 500 lies near output row 900, column 960.
    EXPECT_LE(std::abs(sent[2].y - 900), 4);
    EXPECT_LE(std::abs(sent[2].x - 960), 16);
}

TEST(ChangedParts, AFlipAfterTheOneHeldIsComparedOnlyWhereItsChangesSay) {
    constexpr int kBlocks = (kWidth + host::kChangeBlockWidth - 1) / host::kChangeBlockWidth;
    std::vector<uint16_t> picture(size_t(kWidth) * kHeight, 0);
    std::vector<uint8_t> named(size_t(kBlocks) * kHeight, 0);
    // A star at (10, 100) that the drawing names, and one at (700, 300) that
    // it does not: what a host takes on trust shows where it looked.
    named[100 * kBlocks + 0] = 1;
    const PictureRect star{10, 100, 1, 1}, unnamed{700, 300, 1, 1};
    struct Case {
        const char* what;
        uint64_t heldFlip;
        uint64_t flip;
        const uint8_t* blocks;
        std::vector<PictureRect> parts;
    };
    const Case cases[] = {
        {"the flip after the one held", 1, 2, named.data(), {star}},
        {"a flip after a missed one", 1, 3, named.data(), {star, unnamed}},
        {"changes not known", 1, 2, nullptr, {star, unnamed}},
        {"a picture of the host's own held", 0, 1, named.data(), {star, unnamed}},
        {"the host's own picture", 1, 0, named.data(), {star, unnamed}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        HeldPicture held;
        std::fill(picture.begin(), picture.end(), uint16_t(0));
        ASSERT_EQ(held.Take(picture.data(), kWidth, kHeight, host::PictureChanges{each.heldFlip, nullptr}).size(), 1u);
        picture[100 * kWidth + 10] = 0xFFFF;
        picture[300 * kWidth + 700] = 0xFFFF;
        const std::vector<PictureRect>& parts =
            held.Take(picture.data(), kWidth, kHeight, host::PictureChanges{each.flip, each.blocks});
        EXPECT_TRUE(std::equal(parts.begin(), parts.end(), each.parts.begin(), each.parts.end(),
                               [](const PictureRect& a, const PictureRect& b) {
                                   return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
                               }));
    }
}

}  // namespace
