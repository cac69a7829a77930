/*
 * Turns a picture of 16-bit 5-6-5 pixels into an 8-bit RGB PNG, written through an OutputFile. The
 * rows are widened in memory first, then the file is opened, and libpng is started last with that
 * file as its sink. An error inside libpng, a failed write among them, jumps back to one handler
 * in WritePng.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "output_file.h"
#include "text_fields.h"

namespace {

// Widening by repeating the top bits maps full scale to 255 and keeps the
// 5- and 6-bit values recoverable from the top bits of each byte.
png_byte Widen(unsigned value, int bits) { return png_byte((value << (8 - bits)) | (value >> (2 * bits - 8))); }

// libpng hands its bytes here; a write that fails ends the image through libpng's own error path.
void WriteBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<OutputFile*>(png_get_io_ptr(png));
    if (!file->Write(std::string_view(reinterpret_cast<const char*>(data), length))) png_error(png, "write failed");
}

// Given no flush function, libpng would fall back on its own, which takes the io pointer for a
// FILE*.
void FlushNothing(png_structp) {}

// The destructor's body runs before the members go, so libpng's state is freed while the file
// still exists, on every return.
struct PngFile {
    OutputFile file;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngFile() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
};

}  // namespace

bool WritePng(const std::string& path, Existing existing, const OpenChecks& checks, const uint16_t* pixels, int width,
              int height, std::string* why) {
    std::vector<png_byte> rows(size_t(width) * size_t(height) * 3);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        // A red of 16 becomes 128 | 4 = 132; a green of 32 becomes 128 | 2 = 130.
        rows[i * 3 + 0] = Widen((pixels[i] >> 11) & 0x1F, 5);
        rows[i * 3 + 1] = Widen((pixels[i] >> 5) & 0x3F, 6);
        rows[i * 3 + 2] = Widen(pixels[i] & 0x1F, 5);
    }
    std::vector<png_bytep> rowPointers(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) rowPointers[size_t(y)] = &rows[size_t(y) * size_t(width) * 3];

    PngFile out;
    out.file = OutputFile::Open(path, existing, checks, why);
    if (!out.file) {
        *why = ShownName(path) + " " + *why;
        return false;
    }
    out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (out.png != nullptr) out.info = png_create_info_struct(out.png);
    if (out.info == nullptr) {
        *why = "libpng could not start on " + ShownName(path);
        return false;
    }
    // Returns 0 at first and non-zero when png_error jumps here. Objects with destructors are made
    // above it, because a jump runs none.
    if (setjmp(png_jmpbuf(out.png))) {
        *why = out.file.Stopped() ? "can't write " + ShownName(path) + ": " + out.file.Failure()
                                  : "libpng failed writing " + ShownName(path);
        return false;
    }
    png_set_write_fn(out.png, &out.file, WriteBytes, FlushNothing);
    png_set_IHDR(out.png, out.info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(out.png, out.info, rowPointers.data());
    png_write_png(out.png, out.info, PNG_TRANSFORM_IDENTITY, nullptr);
    if (!out.file.Close()) {
        *why = "can't write " + ShownName(path) + ": " + out.file.Failure();
        return false;
    }
    return true;
}
