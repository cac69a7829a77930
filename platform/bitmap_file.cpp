/*
 * Turns BMP bytes into rows of 32-bit colours, top row first. DecodeBitmapFile loads the file and
 * hands it to DecodeBitmapBytes, which lets DecodeCheckedBitmap run only once ValidateHeaders has
 * accepted the headers. DecodeUncompressedBitmap makes the same check itself, so it can be called
 * directly, and then reads pixel rows without bounds tests because the check has shown that they
 * fit. ScaleBitmapPixels works on a picture already decoded.
 */
#include "bitmap_file.h"

#include <cstdlib>

#include "file_bytes.h"

namespace {

// Twice the 64 MiB that the largest accepted picture, 16777216 pixels at 32 bits, needs for its
// pixels.
constexpr int64_t kMaxFileBytes = 128ll * 1024 * 1024;

// Little-endian and without a bounds test: the caller must know that at + 3 lies inside the
// buffer.
uint32_t ReadU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t ReadU16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

// Checks the headers ourselves before the decoder sees the file, so it is only
// ever asked for a sane size and never reads past the end of the pixel data.
bool ValidateHeaders(const std::vector<uint8_t>& b, std::string* why) {
    // 26 bytes are the 14-byte file header plus the shortest info header, 12 bytes, so the reads
    // up to offset 25 below stay inside the buffer.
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
    // For the headers of 40 bytes or more this guarantees at least 54 bytes, which covers the
    // furthest field read below, at offsets 46 to 49.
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
        // Width and height are signed here: a negative height marks rows stored from the top down,
        // while a negative width is refused below.
        width = int32_t(ReadU32(b, 18));
        height = int32_t(ReadU32(b, 22));
        bitsPerPixel = ReadU16(b, 28);
        compression = ReadU32(b, 30);
        colorsUsed = ReadU32(b, 46);
    }
    // In 64 bits even a height of -2147483648 can be negated; it then fails the side limit.
    int64_t rows = height < 0 ? -height : height;
    // The sides are tested before the product. Both limits are needed: 8192 x 8192 passes the side
    // test but has 67108864 pixels, four times the allowed total.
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
    // A count of 0 passes, as it stands for the full palette of that depth.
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
        // Each stored row is padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits,
        // (120 + 31) / 32 = 4 words, so 16 bytes rather than 15.
        uint64_t rowBytes = ((uint64_t(width) * bitsPerPixel + 31) / 32) * 4;
        // The sum is made in 64 bits, so a large pixelOffset can't wrap round and pass.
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

}  // namespace

bool DecodeBitmapBytes(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why) {
    return ValidateHeaders(bytes, why) && DecodeCheckedBitmap(bytes, out, why);
}

bool DecodeUncompressedBitmap(const std::vector<uint8_t>& bytes, BitmapPixels* out, std::string* why) {
    if (!ValidateHeaders(bytes, why)) return false;
    uint32_t infoSize = ReadU32(bytes, 14);
    // The size test must come first: a file with the 12-byte header may end before offset 30. Past
    // this point compression is 0, so ValidateHeaders has measured the pixel data against the
    // file.
    if (infoSize < 40 || ReadU32(bytes, 30) != 0) {
        *why = "this build reads only uncompressed BMP files with a 40-byte or later header";
        return false;
    }
    int64_t width = int32_t(ReadU32(bytes, 18));
    int64_t height = int32_t(ReadU32(bytes, 22));
    unsigned bitsPerPixel = ReadU16(bytes, 28);
    // ValidateHeaders lets 16 bits through, but the loop below handles only whole-byte colours and
    // palette indexes of up to 8 bits.
    if (bitsPerPixel == 16) {
        *why = "this build reads no 16-bit BMP files";
        return false;
    }
    bool topDown = height < 0;
    int64_t rows = topDown ? -height : height;
    std::vector<uint32_t> palette;
    if (bitsPerPixel <= 8) {
        uint32_t colorsUsed = ReadU32(bytes, 46);
        // ValidateHeaders has capped colorsUsed at 1 << bitsPerPixel, so there are at most 256
        // entries.
        size_t entries = colorsUsed != 0 ? colorsUsed : size_t(1) << bitsPerPixel;
        size_t paletteStart = 14 + size_t(infoSize);
        // ValidateHeaders doesn't measure the palette, so its end is checked here before the
        // entries are read.
        if (paletteStart + entries * 4 > bytes.size()) {
            *why = "truncated BMP palette";
            return false;
        }
        for (size_t i = 0; i < entries; ++i) {
            size_t at = paletteStart + i * 4;
            // Entries are stored blue, green, red and a fourth byte, which is ignored.
            palette.push_back(uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at]);
        }
    }
    size_t pixelOffset = ReadU32(bytes, 10);
    size_t rowBytes = size_t((uint64_t(width) * bitsPerPixel + 31) / 32 * 4);
    out->width = int(width);
    out->height = int(rows);
    // Failures before this point leave out untouched; a bad palette index further down returns
    // false with the picture partly filled.
    out->pixels.assign(size_t(width) * size_t(rows), 0);
    for (int64_t y = 0; y < rows; ++y) {
        // Bottom-up files store the last row first: with 3 rows, y = 0 reads stored row 2.
        const uint8_t* row = bytes.data() + pixelOffset + size_t(topDown ? y : rows - 1 - y) * rowBytes;
        uint32_t* target = out->pixels.data() + size_t(y) * size_t(width);
        for (int64_t x = 0; x < width; ++x) {
            if (bitsPerPixel == 24 || bitsPerPixel == 32) {
                const uint8_t* p = row + size_t(x) * (bitsPerPixel / 8);
                target[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                continue;
            }
            size_t bit = size_t(x) * bitsPerPixel;
            // The leftmost pixel sits in a byte's highest bits. At 4 bits, x = 0 gives shift 4 and
            // x = 1 gives shift 0; at 1 bit, x = 10 reads byte 1 with shift 5.
            unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
            unsigned index = (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
            // Possible when the file declares fewer colours than its depth allows, such as index
            // 12 in a 4-bit file with 10 colours.
            if (index >= palette.size()) {
                *why = "BMP pixel outside its palette";
                return false;
            }
            target[x] = palette[index];
        }
    }
    return true;
}

bool DecodeBitmapFile(const std::string& path, BitmapPixels* out, std::string* why) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, kMaxFileBytes, &bytes, why)) return false;
    // ReadWholeFile succeeds on a file of no bytes, so this case gets its own reason here.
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
        // The product is 64-bit to avoid overflow, and the division rounds down: stretching 2 rows
        // to 4 takes source rows 0, 0, 1, 1.
        int sy = int(int64_t(y) * bitmap->height / newHeight);
        for (int x = 0; x < newWidth; ++x) {
            int sx = int(int64_t(x) * bitmap->width / newWidth);
            scaled[size_t(y) * size_t(newWidth) + size_t(x)] =
                bitmap->pixels[size_t(sy) * size_t(bitmap->width) + size_t(sx)];
        }
    }
    // The old sizes index the source pixels in the loop above, so they change only after it.
    bitmap->width = newWidth;
    bitmap->height = newHeight;
    bitmap->pixels = std::move(scaled);
}
