// Reading Windows BMP files into 32-bit pixels, safely: a hostile or damaged
// file gives an error, never a crash or an absurd allocation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BitmapPixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, top-down
};

// What a picture is for decides how large it may be: a sprite is drawn at its
// own size among twenty others, a slide fills the screen once, an icon sits in
// the window manager's title bar.
enum class PictureKind { Sprite, Slide, Icon };

struct PictureLimits {
    const char* name;       // "a sprite", "a slide", "an icon"
    int maxSide;            // pixels, for width and height alike
    uint64_t maxFileBytes;  // the largest file a picture of that size needs
};

PictureLimits LimitsOf(PictureKind kind);

// The file is refused whole, with the reason, when its size or its header's
// dimensions pass the kind's limits; nothing is decoded before that.
[[nodiscard]] bool DecodeBitmapFile(const std::string& path, PictureKind kind, BitmapPixels* out, std::string* why);
[[nodiscard]] bool DecodeBitmapBytes(std::vector<uint8_t> bytes, PictureKind kind, BitmapPixels* out, std::string* why);

constexpr uint32_t kBmpUncompressed = 0;
constexpr uint32_t kBmpRunLength8 = 1;
constexpr uint32_t kBmpRunLength4 = 2;
constexpr uint32_t kBmpBitFields = 3;

// What a file's headers say, once they have been found consistent with the
// file and within its kind's limits.
struct BmpLayout {
    uint32_t infoSize = 0;
    int64_t width = 0;
    int64_t rows = 0;
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    uint32_t compression = kBmpUncompressed;
    uint32_t paletteEntries = 0;
    uint32_t pixelOffset = 0;
};

// The checks DecodeBitmapBytes makes before any pixel is decoded: the headers
// against the file and the kind's limits, and run-length data walked to its
// end mark. The layout is left for the decoders.
[[nodiscard]] bool CheckBitmapBytes(const std::vector<uint8_t>& bytes, PictureKind kind, BmpLayout* layout,
                                    std::string* why);

// The pixel decoding behind DecodeBitmapBytes, given a file and the layout its
// checks found: SDL's decoder natively, our own where SDL is absent.
[[nodiscard]] bool DecodeCheckedBitmap(std::vector<uint8_t> bytes, const BmpLayout& layout, BitmapPixels* out,
                                       std::string* why);
// Our own decoder, given a checked file and its layout: uncompressed pictures
// of 1, 4, 8, 24 or 32 bits a pixel with the 40-byte or a later header; any
// other form, or a pixel past the palette, is refused with the reason.
[[nodiscard]] bool DecodeUncompressedPixels(const std::vector<uint8_t>& bytes, const BmpLayout& layout,
                                            BitmapPixels* out, std::string* why);

// Nearest-neighbour resize; a size of 0 keeps that side.
void ScaleBitmapPixels(BitmapPixels* bitmap, int width, int height);
