#include "bitmap_file.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "file_bytes.h"

namespace {

constexpr int64_t kMaxFileBytes = 128ll * 1024 * 1024;

uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Checks the headers ourselves before SDL sees the file, so the decoder is only
// ever asked for a sane size and never reads past the end of the pixel data.
bool ValidateHeaders(const std::vector<uint8_t>& b, std::string* why) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') {
        *why = "not a BMP file";
        return false;
    }
    uint32_t pixelOffset = ReadU32(b, 10);
    uint32_t infoSize = ReadU32(b, 14);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 &&
        infoSize != 108 && infoSize != 124) {
        *why = "unknown BMP header size";
        return false;
    }
    if (14 + uint64_t(infoSize) > b.size()) {
        *why = "truncated BMP header";
        return false;
    }
    int64_t width, height;
    unsigned bitsPerPixel;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    if (infoSize == 12) {
        // The old header's sizes are unsigned: it has no top-down form.
        width = ReadU16(b, 18);
        height = ReadU16(b, 20);
        bitsPerPixel = ReadU16(b, 24);
    } else {
        width = int32_t(ReadU32(b, 18));
        height = int32_t(ReadU32(b, 22));
        bitsPerPixel = ReadU16(b, 28);
        compression = ReadU32(b, 30);
        colorsUsed = ReadU32(b, 46);
    }
    int64_t rows = height < 0 ? -height : height;
    if (width <= 0 || rows == 0 || width > kMaxBitmapSide || rows > kMaxBitmapSide ||
        width * rows > kMaxBitmapPixels) {
        *why = "unreasonable BMP dimensions";
        return false;
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 &&
        bitsPerPixel != 24 && bitsPerPixel != 32) {
        *why = "unsupported BMP depth";
        return false;
    }
    if (bitsPerPixel <= 8 && colorsUsed > (1u << bitsPerPixel)) {
        *why = "BMP palette larger than its depth allows";
        return false;
    }
    // Run-length data exists only bottom-up at its own depth, bit fields only at 16 and 32 bits.
    if ((compression == 1 && (bitsPerPixel != 8 || height < 0)) ||
        (compression == 2 && (bitsPerPixel != 4 || height < 0)) ||
        (compression == 3 && bitsPerPixel != 16 && bitsPerPixel != 32)) {
        *why = "BMP compression does not fit its depth";
        return false;
    }
    if (pixelOffset >= b.size()) {
        *why = "BMP pixel data lies past the end of the file";
        return false;
    }
    // Uncompressed and bit-field data have a known size; run-length data is
    // bounded by the decoder, which stops at the end of the buffer.
    if (compression == 0 || compression == 3) {
        uint64_t rowBytes = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
        if (pixelOffset + rowBytes * uint64_t(rows) > b.size()) {
            *why = "truncated BMP pixel data";
            return false;
        }
    } else if (compression != 1 && compression != 2) {
        *why = "unsupported BMP compression";
        return false;
    }
    return true;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

bool DecodeBitmapBytes(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why) {
    if (!ValidateHeaders(bytes, why)) return false;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (stream == nullptr) {
        *why = SDL_GetError();
        return false;
    }
    SurfacePtr loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded) {
        *why = std::string("unreadable BMP: ") + SDL_GetError();
        return false;
    }
    SurfacePtr rgb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB888, 0));
    if (!rgb) {
        *why = std::string("BMP conversion failed: ") + SDL_GetError();
        return false;
    }
    out->width = rgb->w;
    out->height = rgb->h;
    out->pixels.resize(size_t(rgb->w) * size_t(rgb->h));
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(rgb->pixels) +
                                                            size_t(y) * size_t(rgb->pitch));
        for (int x = 0; x < rgb->w; ++x) out->pixels[size_t(y) * size_t(rgb->w) + size_t(x)] = row[x] & 0x00FFFFFF;
    }
    return true;
}

bool DecodeBitmapFile(const std::string& path, BitmapPixels* out, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxFileBytes, &bytes, why)) return false;
    if (bytes.empty()) {
        *why = "empty BMP file";
        return false;
    }
    return DecodeBitmapBytes(bytes, out, why);
}

void ScaleBitmapPixels(BitmapPixels* bitmap, int width, int height) {
    int newWidth = width > 0 ? width : bitmap->width;
    int newHeight = height > 0 ? height : bitmap->height;
    if (newWidth == bitmap->width && newHeight == bitmap->height) return;
    std::vector<uint32_t> scaled(size_t(newWidth) * size_t(newHeight));
    for (int y = 0; y < newHeight; ++y) {
        int sy = int(int64_t(y) * bitmap->height / newHeight);
        for (int x = 0; x < newWidth; ++x) {
            int sx = int(int64_t(x) * bitmap->width / newWidth);
            scaled[size_t(y) * size_t(newWidth) + size_t(x)] =
                bitmap->pixels[size_t(sy) * size_t(bitmap->width) + size_t(sx)];
        }
    }
    bitmap->width = newWidth;
    bitmap->height = newHeight;
    bitmap->pixels = std::move(scaled);
}
