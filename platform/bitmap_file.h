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

// The largest picture accepted; far above the game's 800 x 600 slides.
constexpr int kMaxBitmapSide = 8192;
constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

bool DecodeBitmapFile(const std::string& path, BitmapPixels* out, std::string* why);
bool DecodeBitmapBytes(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why);

// The pixel decoding behind DecodeBitmapBytes, given a file whose headers and
// sizes have been checked: SDL's decoder natively, our own where SDL is absent.
bool DecodeCheckedBitmap(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why);
// Our own decoder, for uncompressed files of 1, 4, 8, 24 or 32 bits a pixel with
// the 40-byte or a later header; any other form is refused with the reason.
bool DecodeUncompressedBitmap(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why);

// Nearest-neighbour resize; a size of 0 keeps that side.
void ScaleBitmapPixels(BitmapPixels* bitmap, int width, int height);
