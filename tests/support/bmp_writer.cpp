/*
 * Builds BMP files in memory, writes them to disk, and manages the directories that tests work in.
 * EncodeBmp lays out real pixels, while EncodeRawBmp wraps a header around bytes it doesn't
 * examine, such as the runs SolidRunLengthBmp prepares. Both emit the same 14-byte file header and
 * 40-byte picture header, then the palette, then the pixel data, through the little-endian
 * helpers. The two directory classes do their work in the constructor and undo it in the
 * destructor.
 */
#include "bmp_writer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace {

// The low byte goes first, whatever the host's byte order: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped.
void PutU16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

}  // namespace

TestPicture SolidPicture(int width, int height, uint32_t color) {
    return TestPicture{width, height, std::vector<uint32_t>(size_t(width) * size_t(height), color)};
}

std::vector<uint8_t> EncodeBmp(const TestPicture& picture, int bitsPerPixel, bool topDown) {
    std::vector<uint32_t> palette;
    // The palette lists the colours in order of first appearance, so a pixel's index is its
    // colour's position here.
    if (bitsPerPixel <= 8) {
        for (uint32_t color : picture.pixels)
            if (std::find(palette.begin(), palette.end(), color) == palette.end()) palette.push_back(color);
        // One bit holds 2 colours, four hold 16 and eight hold 256. A larger index would spill
        // into the bits of neighbouring pixels.
        if (palette.size() > (size_t(1) << bitsPerPixel)) throw std::invalid_argument("too many colours for the depth");
    }
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // is 3, so the row takes 12 bytes.
    const uint32_t rowBytes = (uint32_t(picture.width) * uint32_t(bitsPerPixel) + 31) / 32 * 4;
    const uint32_t pixelOffset = 14 + 40 + uint32_t(palette.size()) * 4;
    const uint32_t fileSize = pixelOffset + rowBytes * uint32_t(picture.height);

    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    PutU32(out, fileSize);
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40);
    PutU32(out, uint32_t(picture.width));
    // A negative height marks the top row as stored first; the cast keeps its two's complement
    // bits.
    PutU32(out, uint32_t(topDown ? -picture.height : picture.height));
    PutU16(out, 1);
    PutU16(out, uint32_t(bitsPerPixel));
    PutU32(out, 0);  // uncompressed
    PutU32(out, rowBytes * uint32_t(picture.height));
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, uint32_t(palette.size()));
    PutU32(out, 0);
    for (uint32_t color : palette) PutU32(out, color);  // blue, green, red, 0

    for (int row = 0; row < picture.height; ++row) {
        // Bottom-up files start with the last row: at height 3, file row 0 takes picture row 2.
        const int y = topDown ? row : picture.height - 1 - row;
        std::vector<uint8_t> line(rowBytes, 0);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t color = picture.At(x, y);
            if (bitsPerPixel <= 8) {
                const auto index = uint32_t(std::find(palette.begin(), palette.end(), color) - palette.begin());
                const int bit = x * bitsPerPixel;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is
                // shifted by 4 and pixel 1 by 0; at 1 bit, pixel 0 is shifted by 7.
                const int shift = 8 - bitsPerPixel - bit % 8;
                line[size_t(bit / 8)] = uint8_t(line[size_t(bit / 8)] | index << shift);
            } else {
                const size_t at = size_t(x) * size_t(bitsPerPixel / 8);
                // Blue, green, red. At 32 bits the fourth byte keeps the zero that the row was
                // filled with.
                line[at] = uint8_t(color);
                line[at + 1] = uint8_t(color >> 8);
                line[at + 2] = uint8_t(color >> 16);
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::vector<uint8_t> EncodeRawBmp(const RawBmp& bmp) {
    const uint32_t pixelOffset = 14 + 40 + uint32_t(bmp.palette.size()) * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // Sizes come from the data as given, not from width and height, so the two may disagree.
    PutU32(out, pixelOffset + uint32_t(bmp.data.size()));
    PutU32(out, 0);
    PutU32(out, pixelOffset);
    PutU32(out, 40);
    PutU32(out, uint32_t(bmp.width));
    PutU32(out, uint32_t(bmp.height));
    PutU16(out, 1);
    PutU16(out, uint32_t(bmp.bitsPerPixel));
    PutU32(out, bmp.compression);
    PutU32(out, uint32_t(bmp.data.size()));
    PutU32(out, 2835);
    PutU32(out, 2835);
    PutU32(out, uint32_t(bmp.palette.size()));
    PutU32(out, 0);
    for (uint32_t color : bmp.palette) PutU32(out, color);
    out.insert(out.end(), bmp.data.begin(), bmp.data.end());
    return out;
}

RawBmp SolidRunLengthBmp(int width, int height, uint32_t color) {
    // Runs name palette entry 1, the wanted colour; entry 0 is black and goes unused.
    RawBmp bmp{width, height, 8, 1, {0, color}, {}};
    for (int y = 0; y < height; ++y) {
        // A run's length is one byte, so a row of 800 pixels becomes runs of 255, 255, 255 and 35.
        for (int left = width; left > 0; left -= 255) {
            bmp.data.push_back(uint8_t(std::min(left, 255)));
            bmp.data.push_back(1);
        }
        // The pair 0, 0 ends a row, and 0, 1 after the last row ends the picture.
        bmp.data.push_back(0);
        bmp.data.push_back(0);
    }
    bmp.data.push_back(0);
    bmp.data.push_back(1);
    return bmp;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file that failed to open leaves the stream failed as well, so it is caught here too.
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void WriteBmp(const std::filesystem::path& path, const TestPicture& picture, int bitsPerPixel, bool topDown) {
    WriteBytes(path, EncodeBmp(picture, bitsPerPixel, topDown));
}

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real name
    // afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// The old directory is saved before the change. If the change throws, the destructor doesn't run
// and there is nothing to restore.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(directory);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}
