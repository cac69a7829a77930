/*
 * Converts finished canvases to bytes and writes them as BMP or PNG. For a BMP, ToImage first
 * turns float pixels into 8-bit colours and settles which become the black key; a BMP writer then
 * assembles headers, palette and rows in a ByteWriter and saves them in one go. PNG skips that
 * step and reads the canvas directly, because it needs the coverage as alpha. Failures surface as
 * exceptions.
 */
#include "image_io.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace artgen {

namespace {

// Packing to RGB565 drops three low bits of red and blue, so 8 is the smallest value that stays
// above zero there: 7 >> 3 is 0, 8 >> 3 is 1.
constexpr int kKeyedMinimum = 8;             // lowest channel value a visible sprite pixel keeps
constexpr float kVisibleCoverage = 0.5f;     // solid enough to count as part of the sprite
constexpr float kVisibleLight = 4.0f / 255;  // glow bright enough to be worth keeping
constexpr float kClearLight = 96.0f / 255;   // the faintest light that still reads as a colour on white

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

void RequireUnitScale(const Canvas& canvas) {
    if (canvas.Scale() != 1) throw std::invalid_argument("canvas must be downsampled before export");
}

// Emits little-endian numbers by shifting, so neither the host's byte order nor struct padding
// reaches the file: U16(0x1234) appends 34 12.
class ByteWriter {
public:
    void U8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(unsigned v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    std::string bytes;
};

// BITMAPFILEHEADER followed by a BITMAPINFOHEADER; bottom-up rows, no compression.
void WriteBmpHeaders(ByteWriter& out, const Image& image, unsigned bitsPerPixel, unsigned paletteSize) {
    // Rounds the row up to whole 32-bit words, which must agree with PadRow. Five pixels at 24
    // bits are 120 bits, so (120 + 31) / 32 * 4 gives 16 bytes for 15 of colour.
    const unsigned rowBytes = (static_cast<unsigned>(image.width) * bitsPerPixel + 31) / 32 * 4;
    // 54 for a 24-bit file, 118 with 16 palette entries of four bytes each.
    const unsigned pixelOffset = 14 + 40 + paletteSize * 4;
    const unsigned imageBytes = rowBytes * static_cast<unsigned>(image.height);
    out.U8('B');
    out.U8('M');
    out.U32(pixelOffset + imageBytes);
    out.U32(0);
    out.U32(pixelOffset);
    out.U32(40);
    out.U32(static_cast<unsigned>(image.width));
    // A positive height declares the bottom row first, which is why both writers count y
    // downwards.
    out.U32(static_cast<unsigned>(image.height));
    out.U16(1);
    out.U16(bitsPerPixel);
    out.U32(0);
    out.U32(imageBytes);
    out.U32(2835);  // 72 dpi
    out.U32(2835);
    out.U32(paletteSize);
    out.U32(0);
}

// Rows are padded to whole 32-bit words, counted from the start of the row.
void PadRow(ByteWriter& out, size_t rowStart) {
    while ((out.bytes.size() - rowStart) % 4 != 0) out.U8(0);
}

// The single check after the write also catches a failed open, because a stream that failed to
// open stays failed.
void SaveBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

// Weighted squared distance. No root is taken since callers just compare results, and the largest
// value, 9 * 255 * 255 = 585225, fits an int.
int ColourDistance(Rgb8 a, Rgb8 b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

// Keying is decided on the float values, before rounding. Opaque leaves the rounded colour as it
// is.
Image ToImage(const Canvas& canvas, Keying keying) {
    RequireUnitScale(canvas);
    Image image{canvas.Width(), canvas.Height(), {}};
    image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel& p = canvas.At(x, y);
            Rgb8 out{ToByte(p.r), ToByte(p.g), ToByte(p.b)};
            if (keying == Keying::FaintIsTransparent) {
                if (std::max({p.r, p.g, p.b}) < kClearLight) out = {};
            } else if (keying == Keying::BlackIsTransparent) {
                // Coverage keeps dark but solid pixels, brightness keeps light with little
                // coverage. Solid black then becomes (8, 8, 8), and (200, 3, 0) becomes (200, 8,
                // 8).
                const bool visible = p.a >= kVisibleCoverage || std::max({p.r, p.g, p.b}) >= kVisibleLight;
                if (visible) {
                    out = {std::max<uint8_t>(out.r, kKeyedMinimum), std::max<uint8_t>(out.g, kKeyedMinimum),
                           std::max<uint8_t>(out.b, kKeyedMinimum)};
                } else {
                    out = {};
                }
            }
            image.pixels.push_back(out);
        }
    }
    return image;
}

void WriteBmp24(const std::string& path, const Image& image) {
    ByteWriter out;
    WriteBmpHeaders(out, image, 24, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        // Padding has to count from here: the 54 header bytes are not a multiple of 4, so counting
        // from the start of the file would misplace it.
        const size_t rowStart = out.bytes.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgb8& p = image.pixels[static_cast<size_t>(y) * image.width + x];
            // BMP stores blue first.
            out.U8(p.b);
            out.U8(p.g);
            out.U8(p.r);
        }
        PadRow(out, rowStart);
    }
    SaveBytes(path, out.bytes);
}

void WriteBmp4(const std::string& path, const Image& image, const Palette16& palette) {
    ByteWriter out;
    WriteBmpHeaders(out, image, 4, 16);
    // The headers were told 16 entries, so exactly that many must follow, each filled up to four
    // bytes.
    for (const Rgb8& entry : palette) {
        out.U8(entry.b);
        out.U8(entry.g);
        out.U8(entry.r);
        out.U8(0);
    }
    auto nearest = [&](Rgb8 colour) {
        unsigned best = 0;
        for (unsigned i = 1; i < palette.size(); ++i) {
            // The strict comparison keeps the lower index on a tie.
            if (ColourDistance(colour, palette[i]) < ColourDistance(colour, palette[best])) best = i;
        }
        return best;
    };
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.bytes.size();
        for (int x = 0; x < image.width; x += 2) {
            const size_t row = static_cast<size_t>(y) * image.width;
            const unsigned high = nearest(image.pixels[row + x]);
            // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A.
            // An odd width leaves the last low half at 0.
            const unsigned low = x + 1 < image.width ? nearest(image.pixels[row + x + 1]) : 0;
            out.U8(high << 4 | low);
        }
        PadRow(out, rowStart);
    }
    SaveBytes(path, out.bytes);
}

void WritePng(const std::string& path, const Canvas& canvas) {
    RequireUnitScale(canvas);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(canvas.Width()) * canvas.Height() * 4);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Pixel& p = canvas.At(x, y);
            const float alpha = Clamp01(p.a);
            // Canvas colours are already multiplied by coverage, while PNG wants them plain: 0.3
            // at alpha 0.5 is stored as 0.6, or 153. Zero alpha yields zero instead of a division
            // by zero.
            const float unpremultiply = alpha > 0 ? 1 / alpha : 0;
            rgba.insert(rgba.end(), {ToByte(p.r * unpremultiply), ToByte(p.g * unpremultiply),
                                     ToByte(p.b * unpremultiply), ToByte(alpha)});
        }
    }

    // The handle closes the file on the throwing paths too. It and `rgba` are created before
    // setjmp, since a longjmp out of libpng would skip the destructors of objects created after
    // it.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back here with a nonzero result. `info` is tested first
    // because it is null when `png` is, and png_jmpbuf needs a real `png`.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.Width()), static_cast<png_uint_32>(canvas.Height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.Height(); ++y) {
        png_write_row(png, &rgba[static_cast<size_t>(y) * canvas.Width() * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace artgen
