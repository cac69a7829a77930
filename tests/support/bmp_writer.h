// Hand-made BMP files and scratch directories for the picture tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A picture as 0x00RRGGBB pixels, top row first.
struct TestPicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// A picture of one colour.
TestPicture SolidPicture(int width, int height, uint32_t color);

// Encodes a picture as an uncompressed BMP with a 40-byte header. Depths 1, 4
// and 8 get a palette of the picture's own colours (it must have few enough);
// 32-bit pixels carry a zero fourth byte, as most writers leave it.
std::vector<uint8_t> EncodeBmp(const TestPicture& picture, int bitsPerPixel, bool topDown);

// A BMP with a 40-byte header whose palette and pixel data are taken as they
// are given: for run-length data and for damaged files. The pixel data follows
// the palette, whose size is the header's count of colours.
struct RawBmp {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 8;
    uint32_t compression = 1;  // run-length, 8 bits
    std::vector<uint32_t> palette;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> EncodeRawBmp(const RawBmp& bmp);

// Every pixel of a width x height picture in 0x00RRGGBB, as run-length data
// of the longest runs: a few kilobytes for the largest picture allowed.
RawBmp SolidRunLengthBmp(int width, int height, uint32_t color);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteBmp(const std::filesystem::path& path, const TestPicture& picture, int bitsPerPixel = 24,
              bool topDown = false);

// A fresh directory under the system's temporary directory, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Makes a directory the working directory for the scope and then goes back.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::filesystem::path& directory);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};
