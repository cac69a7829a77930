// The generated artwork as the game shows it: read from the build's bitmaps/
// and keyed the way the game keys sprites, after packing to RGB565.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "bitmap_file.h"
#include "display/draw.h"

namespace {

int Red(uint32_t pixel) { return int(pixel >> 16 & 0xFF); }
int Green(uint32_t pixel) { return int(pixel >> 8 & 0xFF); }
int Blue(uint32_t pixel) { return int(pixel & 0xFF); }

bool IsKey(uint32_t pixel) { return PackRgb565(Red(pixel), Green(pixel), Blue(pixel)) == 0; }

// Too dark to read as a colour against the super bomb's white screen.
bool IsNearBlack(uint32_t pixel) { return std::max({Red(pixel), Green(pixel), Blue(pixel)}) < 64; }

// The explosion is drawn on the white screen of the super bomb's frame: a
// dark pixel along its outline shows there as a dark fringe, stretched into
// jagged discs by the explosion's enlargement.
TEST(Artwork, TheExplosionHasNoDarkPixelAlongItsOutline) {
    BitmapPixels art;
    std::string why;
    ASSERT_TRUE(DecodeBitmapFile("bitmaps/enemyexplode.bmp", PictureKind::Sprite, &art, &why)) << why;
    auto at = [&](int x, int y) { return art.pixels[size_t(y) * size_t(art.width) + size_t(x)]; };
    int shown = 0;
    for (int y = 0; y < art.height; ++y) {
        for (int x = 0; x < art.width; ++x) {
            uint32_t pixel = at(x, y);
            if (IsKey(pixel)) continue;
            ++shown;
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            bool outline = false;
            for (const auto& n : neighbours) {
                bool outside = n[0] < 0 || n[1] < 0 || n[0] >= art.width || n[1] >= art.height;
                outline = outline || outside || IsKey(at(n[0], n[1]));
            }
            EXPECT_FALSE(outline && IsNearBlack(pixel))
                << "near-black outline pixel at (" << x << ", " << y << "): " << std::hex << pixel;
        }
    }
    // Not an empty picture passing for a clean one.
    EXPECT_GT(shown, art.width * art.height / 4);
}

}  // namespace
