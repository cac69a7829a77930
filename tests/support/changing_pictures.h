// A run of game-like 800 x 600 RGB565 pictures for the tests of presenting
// only what changed: a still black background with stars that move a few
// rows, sprites of noise that move and touch every edge, a score that
// changes, and now and then what changes far more at once: the napalm's
// column, a ram's ring, the bomb's flash over the whole picture, a notice's
// band, the whole picture dimmed for a pause, and frames that change nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

enum class PictureEvent { Play, Still, Napalm, Ram, Bomb, Notice, Pause };

class ChangingPictures {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    explicit ChangingPictures(uint32_t seed) : seed_(seed), picture_(size_t(kWidth) * kHeight, 0) {
        for (int i = 0; i < 40; ++i) stars_.push_back(Spot{Next(kWidth), Next(kHeight)});
        for (int i = 0; i < 6; ++i) sprites_.push_back(Spot{Next(kWidth) - 16, Next(kHeight) - 16});
    }

    // The event of the frame after this one, as a random run of play has them.
    PictureEvent NextEvent() {
        constexpr PictureEvent kRare[] = {PictureEvent::Still, PictureEvent::Napalm, PictureEvent::Ram,
                                          PictureEvent::Bomb,  PictureEvent::Notice, PictureEvent::Pause};
        return Next(4) != 0 ? PictureEvent::Play : kRare[Next(6)];
    }

    const std::vector<uint16_t>& Step(PictureEvent event) {
        switch (event) {
            case PictureEvent::Still: return picture_;
            case PictureEvent::Pause:
                for (uint16_t& pixel : picture_) pixel = uint16_t((pixel >> 2) & 0x39E7);
                return picture_;
            case PictureEvent::Bomb: std::fill(picture_.begin(), picture_.end(), uint16_t(0xFFFF)); return picture_;
            default: break;
        }
        std::fill(picture_.begin(), picture_.end(), uint16_t(0));
        for (Spot& star : stars_) {
            star.y = (star.y + 1 + Next(3)) % kHeight;
            Put(star.x, star.y, 1, 1);
        }
        for (Spot& sprite : sprites_) {
            sprite.x = std::clamp(sprite.x + Next(41) - 20, -31, kWidth - 1);
            sprite.y = std::clamp(sprite.y + Next(41) - 20, -31, kHeight - 1);
            Put(sprite.x, sprite.y, 32, 32);
        }
        // The score's digits, in the top corner.
        Put(0, 0, 100 + Next(60), 16);
        if (event == PictureEvent::Napalm) Put(Next(kWidth - 60), 0, 60, kHeight);
        if (event == PictureEvent::Ram) {
            int x = Next(kWidth - 200), y = Next(kHeight - 200);
            Put(x, y, 200, 4);
            Put(x, y + 196, 200, 4);
            Put(x, y, 4, 200);
            Put(x + 196, y, 4, 200);
        }
        if (event == PictureEvent::Notice) Put(120, 440, 560, 44);
        return picture_;
    }

private:
    struct Spot {
        int x;
        int y;
    };

    int Next(int bound) {
        seed_ = seed_ * 1664525u + 1013904223u;
        return int((seed_ >> 8) % uint32_t(bound));
    }

    // A rectangle of noise, cut to the picture.
    void Put(int left, int top, int width, int height) {
        for (int y = std::max(top, 0); y < std::min(top + height, kHeight); ++y)
            for (int x = std::max(left, 0); x < std::min(left + width, kWidth); ++x)
                picture_[size_t(y) * kWidth + size_t(x)] = uint16_t(Next(65536) | 1);
    }

    uint32_t seed_;
    std::vector<uint16_t> picture_;
    std::vector<Spot> stars_;
    std::vector<Spot> sprites_;
};
