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

constexpr int kKeyedMinimum = 8;            // lowest channel value a visible sprite pixel keeps
constexpr float kVisibleCoverage = 0.5f;    // solid enough to count as part of the sprite
constexpr float kVisibleLight = 4.0f / 255; // glow bright enough to be worth keeping
constexpr float kClearLight = 96.0f / 255;  // the faintest light that still reads as a colour on white

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

void requireUnitScale(const Canvas& canvas) {
    if (canvas.scale() != 1) throw std::invalid_argument("canvas must be downsampled before export");
}

class ByteWriter {
public:
    void u8(unsigned v) { bytes.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    std::string bytes;
};

// BITMAPFILEHEADER followed by a BITMAPINFOHEADER; bottom-up rows, no compression.
void writeBmpHeaders(ByteWriter& out, const Image& image, unsigned bitsPerPixel, unsigned paletteSize) {
    const unsigned rowBytes = (static_cast<unsigned>(image.width) * bitsPerPixel + 31) / 32 * 4;
    const unsigned pixelOffset = 14 + 40 + paletteSize * 4;
    const unsigned imageBytes = rowBytes * static_cast<unsigned>(image.height);
    out.u8('B');
    out.u8('M');
    out.u32(pixelOffset + imageBytes);
    out.u32(0);
    out.u32(pixelOffset);
    out.u32(40);
    out.u32(static_cast<unsigned>(image.width));
    out.u32(static_cast<unsigned>(image.height));
    out.u16(1);
    out.u16(bitsPerPixel);
    out.u32(0);
    out.u32(imageBytes);
    out.u32(2835);  // 72 dpi
    out.u32(2835);
    out.u32(paletteSize);
    out.u32(0);
}

// Rows are padded to whole 32-bit words, counted from the start of the row.
void padRow(ByteWriter& out, size_t rowStart) {
    while ((out.bytes.size() - rowStart) % 4 != 0) out.u8(0);
}

void saveBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path);
}

int colourDistance(Rgb8 a, Rgb8 b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

}  // namespace

Image toImage(const Canvas& canvas, Keying keying) {
    requireUnitScale(canvas);
    Image image{canvas.width(), canvas.height(), {}};
    image.pixels.reserve(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Pixel& p = canvas.at(x, y);
            Rgb8 out{toByte(p.r), toByte(p.g), toByte(p.b)};
            if (keying == Keying::FaintIsTransparent) {
                if (std::max({p.r, p.g, p.b}) < kClearLight) out = {};
            } else if (keying == Keying::BlackIsTransparent) {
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

void writeBmp24(const std::string& path, const Image& image) {
    ByteWriter out;
    writeBmpHeaders(out, image, 24, 0);
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.bytes.size();
        for (int x = 0; x < image.width; ++x) {
            const Rgb8& p = image.pixels[static_cast<size_t>(y) * image.width + x];
            out.u8(p.b);
            out.u8(p.g);
            out.u8(p.r);
        }
        padRow(out, rowStart);
    }
    saveBytes(path, out.bytes);
}

void writeBmp4(const std::string& path, const Image& image, const Palette16& palette) {
    ByteWriter out;
    writeBmpHeaders(out, image, 4, 16);
    for (const Rgb8& entry : palette) {
        out.u8(entry.b);
        out.u8(entry.g);
        out.u8(entry.r);
        out.u8(0);
    }
    auto nearest = [&](Rgb8 colour) {
        unsigned best = 0;
        for (unsigned i = 1; i < palette.size(); ++i) {
            if (colourDistance(colour, palette[i]) < colourDistance(colour, palette[best])) best = i;
        }
        return best;
    };
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t rowStart = out.bytes.size();
        for (int x = 0; x < image.width; x += 2) {
            const size_t row = static_cast<size_t>(y) * image.width;
            const unsigned high = nearest(image.pixels[row + x]);
            const unsigned low = x + 1 < image.width ? nearest(image.pixels[row + x + 1]) : 0;
            out.u8(high << 4 | low);
        }
        padRow(out, rowStart);
    }
    saveBytes(path, out.bytes);
}

void writePng(const std::string& path, const Canvas& canvas) {
    requireUnitScale(canvas);
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(canvas.width()) * canvas.height() * 4);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Pixel& p = canvas.at(x, y);
            const float alpha = clamp01(p.a);
            const float unpremultiply = alpha > 0 ? 1 / alpha : 0;
            rgba.insert(rgba.end(), {toByte(p.r * unpremultiply), toByte(p.g * unpremultiply),
                                     toByte(p.b * unpremultiply), toByte(alpha)});
        }
    }

    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()), static_cast<png_uint_32>(canvas.height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y) {
        png_write_row(png, &rgba[static_cast<size_t>(y) * canvas.width() * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

}  // namespace artgen
