// Our own BMP decoder, used where SDL is absent, must give the pixels SDL's gives.
#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap_file.h"
#include "bmp_writer.h"
#include "test_files.h"

namespace {

// Runs one BMP through two decoders and asks for equal size and pixels, first over the files in
// the bitmaps folder, then over pictures encoded at five depths in both row orders.
// CheckBitmapBytes has to run before DecodeUncompressedPixels, since it fills the layout that the
// decoder takes. The last test changes single header or pixel bytes so that the check still passes
// and the decoder itself must refuse.
void ExpectSameDecoding(const std::vector<uint8_t>& bytes) {
    BitmapPixels bySdl, byOurs;
    std::string why;
    ASSERT_TRUE(DecodeBitmapBytes(bytes, PictureKind::Slide, &bySdl, &why)) << why;
    BmpLayout layout;
    ASSERT_TRUE(CheckBitmapBytes(bytes, PictureKind::Slide, &layout, &why)) << why;
    ASSERT_TRUE(DecodeUncompressedPixels(bytes, layout, &byOurs, &why)) << why;
    EXPECT_EQ(byOurs.width, bySdl.width);
    EXPECT_EQ(byOurs.height, bySdl.height);
    EXPECT_TRUE(byOurs.pixels == bySdl.pixels);
}

TEST(BitmapDecoders, AgreeOnEveryGeneratedBitmap) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator("bitmaps")) {
        SCOPED_TRACE(entry.path().string());
        ExpectSameDecoding(ReadTestFile(entry.path().string()));
        ++seen;
    }
    // Without this an empty folder would pass, since the loop would compare nothing.
    EXPECT_GT(seen, 0);
}

TEST(BitmapDecoders, AgreeOnEveryUncompressedDepthBothWaysUp) {
    TestPicture picture;
    picture.width = 13;  // odd, so every row has padding
    picture.height = 5;
    const uint32_t colours[] = {0x000000, 0xFFFFFF};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(colours[(x * 3 + y) % 2]);
    for (int depth : {1, 4, 8, 24, 32}) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << depth << " bits, top-down " << topDown);
            ExpectSameDecoding(EncodeBmp(picture, depth, topDown));
        }
    }
}

TEST(BitmapDecoders, OursRefusesWhatItDoesNotRead) {
    std::vector<uint8_t> sixteen = EncodeBmp(SolidPicture(4, 4, 0x808080), 24, false);
    // Byte 28 is the low byte of the bit count. Four pixels take 8 bytes a row at 16 bits against
    // 12 at 24, so there is data enough and the check passes.
    sixteen[28] = 16;
    BitmapPixels pixels;
    std::string why;
    BmpLayout layout;
    ASSERT_TRUE(CheckBitmapBytes(sixteen, PictureKind::Sprite, &layout, &why)) << why;
    EXPECT_FALSE(DecodeUncompressedPixels(sixteen, layout, &pixels, &why));
    EXPECT_NE(why.find("16-bit"), std::string::npos) << why;

    std::vector<uint8_t> outsidePalette = EncodeBmp(SolidPicture(4, 4, 0x808080), 8, false);
    outsidePalette[46] = 1;  // one colour used, so index 1 lies outside
    // Four 8-bit pixels fill a row without padding, so the last byte is a pixel.
    outsidePalette[outsidePalette.size() - 1] = 1;
    ASSERT_TRUE(CheckBitmapBytes(outsidePalette, PictureKind::Sprite, &layout, &why)) << why;
    EXPECT_FALSE(DecodeUncompressedPixels(outsidePalette, layout, &pixels, &why));
    EXPECT_NE(why.find("outside its palette"), std::string::npos) << why;
}

}  // namespace
