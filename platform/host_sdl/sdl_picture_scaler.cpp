#include "sdl_picture_scaler.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// 8.8 fixed point: a blend weight of 256 would be the whole of the second sample.
constexpr int kWeightOne = 256;

// Where output cell i of count samples a source of size cells, from its
// centre: the first source cell and, in 1/256ths, how far it is towards the next.
void LinearSample(int i, int count, int size, int* first, uint16_t* weight) {
    int64_t position = (int64_t(2 * i + 1) * size * kWeightOne) / (2 * int64_t(count)) - kWeightOne / 2;
    position = std::max<int64_t>(position, 0);
    int cell = int(position / kWeightOne);
    if (cell >= size - 1) {
        *first = size - 1;
        *weight = 0;
        return;
    }
    *first = cell;
    *weight = uint16_t(position % kWeightOne);
}

int NearestSample(int i, int count, int size) {
    return std::min(size - 1, int((int64_t(2 * i + 1) * size) / (2 * int64_t(count))));
}

// The loops below run over every pixel of every frame. Each is built twice,
// for AVX2 and for any x86-64, and picked when the program loads; their
// pointers never overlap, which lets the compiler turn them into vector code.
#if defined(__x86_64__) && defined(__GNUC__)
#define ORVANE_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define ORVANE_VECTOR_LOOP
#endif

ORVANE_VECTOR_LOOP
void ConvertPixels(const uint16_t* __restrict source, uint32_t* __restrict out, int count,
                   sdl_host::PixelFormat32 format) {
    const uint32_t redShift = uint32_t(format.redShift), greenShift = uint32_t(format.greenShift),
                   blueShift = uint32_t(format.blueShift), fixedBits = format.fixedBits;
    for (int i = 0; i < count; ++i) {
        uint32_t pixel = source[i];
        uint32_t red = pixel >> 11, green = (pixel >> 5) & 63, blue = pixel & 31;
        // Each channel's top bits repeat in its low bits, so white stays 255.
        red = (red << 3) | (red >> 2);
        green = (green << 2) | (green >> 4);
        blue = (blue << 3) | (blue >> 2);
        out[i] = (red << redShift) | (green << greenShift) | (blue << blueShift) | fixedBits;
    }
}

ORVANE_VECTOR_LOOP
void GatherPixels(const uint32_t* __restrict row, const int* __restrict columns, uint32_t* __restrict out,
                  int count) {
    for (int i = 0; i < count; ++i) out[i] = row[columns[i]];
}

// A pixel's four byte channels blended two at a time, in the two 16-bit
// halves of one 32-bit word: no blend exceeds 255 * 256, so neither half
// carries into the other, and the result is the bytewise blend.
inline uint32_t BlendPixel(uint32_t first, uint32_t second, uint32_t weight) {
    constexpr uint32_t kAlternateBytes = 0x00FF00FFu;
    uint32_t keep = uint32_t(kWeightOne) - weight;
    uint32_t even = (first & kAlternateBytes) * keep + (second & kAlternateBytes) * weight;
    uint32_t odd = ((first >> 8) & kAlternateBytes) * keep + ((second >> 8) & kAlternateBytes) * weight;
    return ((even >> 8) & kAlternateBytes) | (odd & ~kAlternateBytes);
}

// A row widened: each output pixel blends the two picture pixels beside its
// sample point, read together in one 64-bit load. The row holds one pixel past
// its end, so the last column's load stays inside it.
ORVANE_VECTOR_LOOP
void BlendNeighbours(const uint32_t* __restrict row, const int* __restrict columns,
                     const uint16_t* __restrict weights, uint32_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        uint64_t pair;
        std::memcpy(&pair, row + columns[i], sizeof pair);
        out[i] = BlendPixel(uint32_t(pair), uint32_t(pair >> 32), weights[i]);
    }
}

// Two wide rows blended into an output row, by one weight.
ORVANE_VECTOR_LOOP
void BlendRows(const uint32_t* __restrict first, const uint32_t* __restrict second, uint32_t weight,
               uint32_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) out[i] = BlendPixel(first[i], second[i], weight);
}

}  // namespace

namespace sdl_host {

PictureRect PlacePicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, Scaling scaling) {
    if (scaling == Scaling::Stretch) return PictureRect{0, 0, outputWidth, outputHeight};
    if (scaling == Scaling::Integer) {
        int multiple = std::min(outputWidth / pictureWidth, outputHeight / pictureHeight);
        if (multiple >= 1) {
            int width = pictureWidth * multiple, height = pictureHeight * multiple;
            return PictureRect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
        }
    }
    int64_t width = outputWidth, height = outputHeight;
    // Whichever side of the output is the tighter fit sets the scale; the other
    // is rounded to the nearest pixel.
    if (int64_t(outputWidth) * pictureHeight > int64_t(outputHeight) * pictureWidth)
        width = (int64_t(outputHeight) * pictureWidth * 2 + pictureHeight) / (2 * int64_t(pictureHeight));
    else
        height = (int64_t(outputWidth) * pictureHeight * 2 + pictureWidth) / (2 * int64_t(pictureWidth));
    return PictureRect{int((outputWidth - width) / 2), int((outputHeight - height) / 2), int(width), int(height)};
}

bool SamplesNearest(const PictureRect& target, int pictureWidth, int pictureHeight, Scaling scaling,
                    Filtering filtering) {
    if (filtering == Filtering::Nearest) return true;
    bool wholeMultiple = target.width % pictureWidth == 0 && target.height % pictureHeight == 0 &&
                         target.width / pictureWidth == target.height / pictureHeight;
    return wholeMultiple && (scaling == Scaling::Integer || target.width == pictureWidth);
}

void PictureScaler::Configure(int pictureWidth, int pictureHeight, const PictureRect& target, bool nearest,
                              const PixelFormat32& format) {
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    target_ = target;
    nearest_ = nearest;
    format_ = format;
    size_t width = size_t(std::max(target.width, 0)), height = size_t(std::max(target.height, 0));
    columns_.assign(width, 0);
    rows_.assign(height, 0);
    columnWeights_.assign(width, 0);
    rowWeights_.assign(height, 0);
    for (size_t x = 0; x < width; ++x) {
        if (nearest)
            columns_[x] = NearestSample(int(x), int(width), pictureWidth);
        else
            LinearSample(int(x), int(width), pictureWidth, &columns_[x], &columnWeights_[x]);
    }
    for (size_t y = 0; y < height; ++y) {
        if (nearest)
            rows_[y] = NearestSample(int(y), int(height), pictureHeight);
        else
            LinearSample(int(y), int(height), pictureHeight, &rows_[y], &rowWeights_[y]);
    }
    convertedRow_.assign(size_t(pictureWidth) + 1, 0);
    for (auto& row : wideRows_) row.assign(width, 0);
    wideRowSource_[0] = wideRowSource_[1] = -1;
}

void PictureScaler::ConvertRow(const uint16_t* source, uint32_t* out) const {
    ConvertPixels(source, out, pictureWidth_, format_);
}

void PictureScaler::Draw(const uint16_t* picture, uint32_t* output, int pitch) {
    if (target_.width <= 0 || target_.height <= 0) return;
    if (nearest_)
        DrawNearest(picture, output, pitch);
    else
        DrawLinear(picture, output, pitch);
}

void PictureScaler::DrawNearest(const uint16_t* picture, uint32_t* output, int pitch) {
    const size_t rowBytes = size_t(target_.width) * sizeof(uint32_t);
    const bool oneToOne = target_.width == pictureWidth_;
    for (int y = 0; y < target_.height; ++y) {
        uint32_t* out = output + std::ptrdiff_t(target_.y + y) * pitch + target_.x;
        int row = rows_[size_t(y)];
        // A row repeated by the scaling is copied whole from the one above.
        if (y > 0 && row == rows_[size_t(y) - 1]) {
            std::memcpy(out, out - pitch, rowBytes);
            continue;
        }
        const uint16_t* source = picture + std::ptrdiff_t(row) * pictureWidth_;
        if (oneToOne) {
            ConvertRow(source, out);
            continue;
        }
        ConvertRow(source, convertedRow_.data());
        GatherPixels(convertedRow_.data(), columns_.data(), out, target_.width);
    }
}

const uint32_t* PictureScaler::WideRow(const uint16_t* picture, int row) {
    // The two rows an output row blends are neighbours, so one is odd and one
    // even: each has a slot of its own and neither pushes out the other.
    int slot = row & 1;
    std::vector<uint32_t>& wide = wideRows_[slot];
    if (wideRowSource_[slot] == row) return wide.data();
    wideRowSource_[slot] = row;
    ConvertRow(picture + std::ptrdiff_t(row) * pictureWidth_, convertedRow_.data());
    // The last pixel stands in for its own right neighbour: the picture's edge
    // blends with nothing outside it.
    convertedRow_[size_t(pictureWidth_)] = convertedRow_[size_t(pictureWidth_) - 1];
    BlendNeighbours(convertedRow_.data(), columns_.data(), columnWeights_.data(), wide.data(), target_.width);
    return wide.data();
}

void PictureScaler::DrawLinear(const uint16_t* picture, uint32_t* output, int pitch) {
    // The widened rows kept are last frame's picture.
    wideRowSource_[0] = wideRowSource_[1] = -1;
    const size_t rowBytes = size_t(target_.width) * sizeof(uint32_t);
    for (int y = 0; y < target_.height; ++y) {
        uint32_t* out = output + std::ptrdiff_t(target_.y + y) * pitch + target_.x;
        int row = rows_[size_t(y)];
        uint16_t weight = rowWeights_[size_t(y)];
        const uint32_t* upper = WideRow(picture, row);
        if (weight == 0) {
            std::memcpy(out, upper, rowBytes);
            continue;
        }
        const uint32_t* lower = WideRow(picture, std::min(row + 1, pictureHeight_ - 1));
        BlendRows(upper, lower, weight, out, target_.width);
    }
}

}  // namespace sdl_host
