#include "bitmap_file.h"

#include <algorithm>
#include <utility>

#include "byte_order.h"
#include "file_bytes.h"

namespace {

// False with the reason, the one way every check here refuses a file.
bool Refuse(std::string* why, std::string reason) {
    *why = std::move(reason);
    return false;
}

// Rows of uncompressed data are padded to four bytes.
uint64_t RowBytes(const BmpLayout& layout) { return (uint64_t(layout.width) * layout.bitsPerPixel + 31) / 32 * 4; }

// The largest headers, a full palette and the colour masks.
constexpr uint64_t kMostHeaderBytes = 14 + 124 + 256 * 4 + 12;

const char kRunsPastRow[] = "BMP run-length data reaches past the end of a row";
const char kRunsPastPicture[] = "BMP run-length data reaches past the picture's last row";
const char kRunColorPastPalette[] = "BMP run-length data uses a colour past the end of its palette";
const char kRunsUnended[] = "BMP run-length data ends without its end mark";

// Walks run-length data as the decoder will, without drawing: every run must
// stay inside its row and the picture and use colours the palette has, and the
// data must end with its end mark. SDL's decoder drops what lies outside and
// takes any index, so such a file would otherwise show garbage without a word.
bool CheckRunLengthData(const std::vector<uint8_t>& b, const BmpLayout& layout, std::string* why) {
    const bool fourBits = layout.compression == kBmpRunLength4;
    const uint32_t colors = layout.paletteEntries;
    size_t at = layout.pixelOffset;
    int64_t x = 0, y = 0;
    while (true) {
        if (at + 2 > b.size()) return Refuse(why, kRunsUnended);
        const unsigned count = b[at], value = b[at + 1];
        at += 2;
        if (count > 0) {
            // One byte repeated; at four bits its two colours alternate.
            if (y >= layout.rows) return Refuse(why, kRunsPastPicture);
            if (x + count > layout.width) return Refuse(why, kRunsPastRow);
            bool known = fourBits ? (value >> 4) < colors && (count == 1 || (value & 0x0F) < colors) : value < colors;
            if (!known) return Refuse(why, kRunColorPastPalette);
            x += count;
        } else if (value == 0) {  // end of a row
            x = 0;
            ++y;
        } else if (value == 1) {  // end of the picture
            return true;
        } else if (value == 2) {  // a jump right and up
            if (at + 2 > b.size()) return Refuse(why, kRunsUnended);
            x += b[at];
            y += b[at + 1];
            at += 2;
            if (x > layout.width) return Refuse(why, kRunsPastRow);
        } else {  // `value` pixels given one by one, padded to a 16-bit boundary
            const size_t bytes = fourBits ? (value + 1) / 2 : value;
            if (at + bytes > b.size()) return Refuse(why, kRunsUnended);
            if (y >= layout.rows) return Refuse(why, kRunsPastPicture);
            if (x + value > layout.width) return Refuse(why, kRunsPastRow);
            for (unsigned i = 0; i < value; ++i) {
                const uint8_t byte = b[at + (fourBits ? i / 2 : i)];
                const unsigned index = !fourBits ? byte : i % 2 == 0 ? byte >> 4 : byte & 0x0F;
                if (index >= colors) return Refuse(why, kRunColorPastPalette);
            }
            x += value;
            at += (bytes + 1) & ~size_t(1);
        }
    }
}

// Checks the headers ourselves before the decoder sees the file, so it is only
// ever asked for a picture of the kind's size and never reads past the end of
// the file, into the headers or off the palette. b holds the file's first
// bytes, at least its headers when the file has them; fileSize is its size.
bool ValidateHeaders(const std::vector<uint8_t>& b, uint64_t fileSize, const PictureLimits& limits, BmpLayout* out,
                     std::string* why) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return Refuse(why, "not a BMP file");
    BmpLayout layout;
    layout.pixelOffset = ReadLittle32(b, 10);
    const uint32_t infoSize = ReadLittle32(b, 14);
    layout.infoSize = infoSize;
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 64 && infoSize != 108 &&
        infoSize != 124) {
        return Refuse(why, "unknown BMP header size");
    }
    if (14 + uint64_t(infoSize) > fileSize) return Refuse(why, "truncated BMP header");
    int64_t height;
    unsigned bitsPerPixel, planes;
    uint32_t colorsUsed = 0;
    if (infoSize == 12) {
        // The old header's sizes are unsigned: it has no top-down form.
        layout.width = ReadLittle16(b, 18);
        height = ReadLittle16(b, 20);
        planes = ReadLittle16(b, 22);
        bitsPerPixel = ReadLittle16(b, 24);
    } else {
        layout.width = int32_t(ReadLittle32(b, 18));
        height = int32_t(ReadLittle32(b, 22));
        planes = ReadLittle16(b, 26);
        bitsPerPixel = ReadLittle16(b, 28);
        layout.compression = ReadLittle32(b, 30);
        colorsUsed = ReadLittle32(b, 46);
    }
    layout.rows = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.bitsPerPixel = bitsPerPixel;
    if (layout.width <= 0 || layout.rows == 0) return Refuse(why, "unreasonable BMP dimensions");
    if (layout.width > limits.maxSide || layout.rows > limits.maxSide) {
        return Refuse(why, std::to_string(layout.width) + " x " + std::to_string(layout.rows) +
                               " pixels is larger than " + limits.name + " may be (" + std::to_string(limits.maxSide) +
                               " x " + std::to_string(limits.maxSide) + ")");
    }
    if (planes != 1) return Refuse(why, "BMP with " + std::to_string(planes) + " colour planes (only 1 exists)");
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
        bitsPerPixel != 32) {
        return Refuse(why, "unsupported BMP depth");
    }
    if (bitsPerPixel <= 8 && colorsUsed > (1u << bitsPerPixel)) {
        return Refuse(why, "BMP palette larger than its depth allows");
    }
    const uint32_t compression = layout.compression;
    // Run-length data exists only bottom-up at its own depth, bit fields only at 16 and 32 bits.
    if ((compression == kBmpRunLength8 && (bitsPerPixel != 8 || height < 0)) ||
        (compression == kBmpRunLength4 && (bitsPerPixel != 4 || height < 0)) ||
        (compression == kBmpBitFields && bitsPerPixel != 16 && bitsPerPixel != 32)) {
        return Refuse(why, "BMP compression does not fit its depth");
    }
    if (compression > kBmpBitFields) return Refuse(why, "unsupported BMP compression");
    // The colour masks follow a 40-byte header and lie inside the longer ones.
    const uint64_t headerEnd = 14 + uint64_t(infoSize) + (compression == kBmpBitFields && infoSize == 40 ? 12 : 0);
    if (headerEnd > fileSize) return Refuse(why, "truncated BMP header");
    if (compression == kBmpBitFields &&
        (ReadLittle32(b, 54) == 0 || ReadLittle32(b, 58) == 0 || ReadLittle32(b, 62) == 0)) {
        return Refuse(why, "BMP bit fields with an empty colour mask");
    }
    uint64_t paletteEnd = headerEnd;
    if (bitsPerPixel <= 8) {
        layout.paletteEntries = colorsUsed != 0 ? colorsUsed : 1u << bitsPerPixel;
        paletteEnd += uint64_t(layout.paletteEntries) * (infoSize == 12 ? 3 : 4);
        if (paletteEnd > fileSize) return Refuse(why, "truncated BMP palette");
    }
    if (layout.pixelOffset < paletteEnd) return Refuse(why, "BMP pixel data begins inside its header or palette");
    if (layout.pixelOffset >= fileSize) return Refuse(why, "BMP pixel data lies past the end of the file");
    // Run-length data has no size of its own: it is walked once the whole file is read.
    const uint64_t rowBytes = RowBytes(layout);
    if (compression != kBmpRunLength8 && compression != kBmpRunLength4 &&
        layout.pixelOffset + rowBytes * uint64_t(layout.rows) > fileSize) {
        return Refuse(why, "truncated BMP pixel data");
    }
    *out = layout;
    return true;
}

bool IsRunLength(const BmpLayout& layout) {
    return layout.compression == kBmpRunLength8 || layout.compression == kBmpRunLength4;
}

// Uncompressed 24- and 32-bit rows under the plain 40-byte header hold the
// colours as they are, blue first. They are read a row at a time straight into
// the picture, so that a slide at its largest is never held twice over.
bool IsPlainTrueColour(const BmpLayout& layout) {
    return layout.infoSize == 40 && layout.compression == kBmpUncompressed &&
           (layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32);
}

bool ReadTrueColourRows(DataFile& file, const BmpLayout& layout, BitmapPixels* out, std::string* why) {
    const size_t bytesPerPixel = layout.bitsPerPixel / 8;
    const size_t rowBytes = size_t(RowBytes(layout));
    std::vector<uint8_t> row(rowBytes);
    std::vector<uint32_t> pixels(size_t(layout.width) * size_t(layout.rows));
    for (int64_t r = 0; r < layout.rows; ++r) {
        size_t got = 0;
        if (!file.ReadAt(layout.pixelOffset + uint64_t(r) * rowBytes, row.data(), rowBytes, &got, why)) return false;
        // The file shrank after it was measured.
        if (got < rowBytes) return Refuse(why, "truncated BMP pixel data");
        const int64_t y = layout.topDown ? r : layout.rows - 1 - r;
        uint32_t* into = pixels.data() + size_t(y) * size_t(layout.width);
        for (int64_t x = 0; x < layout.width; ++x) {
            const uint8_t* pixel = row.data() + size_t(x) * bytesPerPixel;
            into[x] = uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
        }
    }
    out->width = int(layout.width);
    out->height = int(layout.rows);
    out->pixels = std::move(pixels);
    return true;
}

}  // namespace

PictureLimits LimitsOf(PictureKind kind) {
    // No picture needs more than four bytes a pixel: uncompressed 32-bit data
    // is the largest form a picture of the kind's size can take.
    auto limits = [](const char* name, int side) {
        return PictureLimits{name, side, kMostHeaderBytes + uint64_t(side) * uint64_t(side) * 4};
    };
    switch (kind) {
        case PictureKind::Slide: return limits("a slide", 4096);
        case PictureKind::Icon: return limits("an icon", 256);
        case PictureKind::Sprite: break;
    }
    return limits("a sprite", 1024);
}

bool CheckBitmapBytes(const std::vector<uint8_t>& bytes, PictureKind kind, BmpLayout* layout, std::string* why) {
    return ValidateHeaders(bytes, bytes.size(), LimitsOf(kind), layout, why) &&
           (!IsRunLength(*layout) || CheckRunLengthData(bytes, *layout, why));
}

bool DecodeBitmapBytes(std::vector<uint8_t> bytes, PictureKind kind, BitmapPixels* out, std::string* why) {
    BmpLayout layout;
    if (!CheckBitmapBytes(bytes, kind, &layout, why)) return false;
    return DecodeCheckedBitmap(std::move(bytes), layout, out, why);
}

bool DecodeUncompressedPixels(const std::vector<uint8_t>& bytes, const BmpLayout& layout, BitmapPixels* out,
                              std::string* why) {
    if (layout.infoSize < 40 || layout.compression != kBmpUncompressed)
        return Refuse(why, "this build reads only uncompressed BMP files with a 40-byte or later header");
    const unsigned bitsPerPixel = layout.bitsPerPixel;
    if (bitsPerPixel == 16) return Refuse(why, "this build reads no 16-bit BMP files");
    // The checks found the palette inside the file, right after the headers.
    std::vector<uint32_t> palette;
    const size_t paletteStart = 14 + size_t(layout.infoSize);
    for (size_t i = 0; i < layout.paletteEntries; ++i) {
        const size_t at = paletteStart + i * 4;
        palette.push_back(uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 1]) << 8 | bytes[at]);
    }
    const size_t width = size_t(layout.width), rows = size_t(layout.rows);
    const size_t rowBytes = size_t(RowBytes(layout));
    out->width = int(width);
    out->height = int(rows);
    out->pixels.assign(width * rows, 0);
    for (size_t y = 0; y < rows; ++y) {
        const uint8_t* row = bytes.data() + layout.pixelOffset + (layout.topDown ? y : rows - 1 - y) * rowBytes;
        uint32_t* target = out->pixels.data() + y * width;
        for (size_t x = 0; x < width; ++x) {
            if (bitsPerPixel == 24 || bitsPerPixel == 32) {
                const uint8_t* p = row + x * (bitsPerPixel / 8);
                target[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                continue;
            }
            const size_t bit = x * bitsPerPixel;
            const unsigned shift = 8 - bitsPerPixel - unsigned(bit % 8);
            const unsigned index = (row[bit / 8] >> shift) & ((1u << bitsPerPixel) - 1);
            if (index >= palette.size()) return Refuse(why, "BMP pixel outside its palette");
            target[x] = palette[index];
        }
    }
    return true;
}

bool DecodeBitmapFile(const std::string& path, PictureKind kind, BitmapPixels* out, std::string* why) {
    const PictureLimits limits = LimitsOf(kind);
    DataFile file;
    if (!file.Open(path, limits.maxFileBytes, why)) return false;
    if (file.Size() == 0) return Refuse(why, "empty BMP file");
    // The headers first: they say whether the rest can be read in pieces.
    std::vector<uint8_t> bytes(size_t(std::min<uint64_t>(file.Size(), kMostHeaderBytes)));
    size_t got = 0;
    if (!file.ReadAt(0, bytes.data(), bytes.size(), &got, why)) return false;
    bytes.resize(got);
    BmpLayout layout;
    if (!ValidateHeaders(bytes, file.Size(), limits, &layout, why)) return false;
    if (IsPlainTrueColour(layout)) return ReadTrueColourRows(file, layout, out, why);
    // The rest after the headers already checked; all of it, as the layout
    // was checked against the file's whole size.
    const size_t headerBytes = bytes.size();
    bytes.resize(size_t(file.Size()));
    if (!file.ReadAt(headerBytes, bytes.data() + headerBytes, bytes.size() - headerBytes, &got, why)) return false;
    // The file shrank after it was measured.
    if (got < bytes.size() - headerBytes) return Refuse(why, "truncated BMP pixel data");
    if (IsRunLength(layout) && !CheckRunLengthData(bytes, layout, why)) return false;
    return DecodeCheckedBitmap(std::move(bytes), layout, out, why);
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
