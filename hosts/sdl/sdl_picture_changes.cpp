#include "sdl_picture_changes.h"

#include <algorithm>
#include <cstring>

namespace {

using sdl_host::PictureRect;

// The columns a row is compared in: a row that differs in a few places (a
// star, a sprite at each side) gives a part for each block run, not one as
// wide as the picture.
constexpr int kBlockWidth = 32;

// Past this many parts a picture goes as one part per band of rows: each part
// is a request to the window system and a pass of the scaler's setup.
constexpr size_t kMostParts = 64;

// The first and one past the last column of a row that differ, within first to end.
void DifferingColumns(const uint16_t* now, const uint16_t* before, int first, int end, int* left, int* right) {
    int x = first;
    while (x < end && now[x] == before[x]) ++x;
    if (x == end) return;
    int last = end;
    while (now[last - 1] == before[last - 1]) --last;
    *left = std::min(*left, x);
    *right = std::max(*right, last);
}

}  // namespace

namespace sdl_host {

const std::vector<PictureRect>& HeldPicture::Take(const uint16_t* picture, int width, int height) {
    const size_t count = size_t(width) * size_t(height);
    parts_.clear();
    if (!held_ || width != width_ || height != height_) {
        held_ = true;
        width_ = width;
        height_ = height;
        pixels_.assign(picture, picture + count);
        if (count > 0) parts_.push_back(PictureRect{0, 0, width, height});
        return parts_;
    }
    FindParts(picture);
    for (const PictureRect& part : parts_)
        for (int y = part.y; y < part.y + part.height; ++y) {
            const size_t start = size_t(y) * size_t(width_) + size_t(part.x);
            std::memcpy(pixels_.data() + start, picture + start, size_t(part.width) * sizeof(uint16_t));
        }
    return parts_;
}

void HeldPicture::FindParts(const uint16_t* picture) {
    const int blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    const size_t rowBytes = size_t(width_) * sizeof(uint16_t);
    changedBlocks_.assign(size_t(blocks) * size_t(height_), 0);
    auto row = [&](const uint16_t* pixels, int y) { return pixels + size_t(y) * size_t(width_); };
    auto rowChanged = [&](int y) {
        if (std::memcmp(row(picture, y), row(pixels_.data(), y), rowBytes) == 0) return false;
        uint8_t* flags = changedBlocks_.data() + size_t(y) * size_t(blocks);
        for (int block = 0; block < blocks; ++block) {
            const int first = block * kBlockWidth, end = std::min(width_, first + kBlockWidth);
            flags[block] = std::memcmp(row(picture, y) + first, row(pixels_.data(), y) + first,
                                       size_t(end - first) * sizeof(uint16_t)) != 0;
        }
        return true;
    };
    // Bands of rows that differ, each cut into the runs of blocks that differ
    // in any of its rows, each narrowed to the columns that do.
    std::vector<PictureRect> bands;
    for (int y = 0; y < height_;) {
        if (!rowChanged(y)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < height_ && rowChanged(end)) ++end;
        bandBlocks_.assign(size_t(blocks), 0);
        for (int band = y; band < end; ++band)
            for (int block = 0; block < blocks; ++block)
                bandBlocks_[size_t(block)] |= changedBlocks_[size_t(band) * size_t(blocks) + size_t(block)];
        int bandLeft = width_, bandRight = 0;
        for (int block = 0; block < blocks;) {
            if (bandBlocks_[size_t(block)] == 0) {
                ++block;
                continue;
            }
            int last = block + 1;
            while (last < blocks && bandBlocks_[size_t(last)] != 0) ++last;
            const int first = block * kBlockWidth, stop = std::min(width_, last * kBlockWidth);
            int left = stop, right = first;
            for (int band = y; band < end; ++band)
                DifferingColumns(row(picture, band), row(pixels_.data(), band), first, stop, &left, &right);
            parts_.push_back(PictureRect{left, y, right - left, end - y});
            bandLeft = std::min(bandLeft, left);
            bandRight = std::max(bandRight, right);
            block = last;
        }
        bands.push_back(PictureRect{bandLeft, y, bandRight - bandLeft, end - y});
        y = end;
    }
    if (parts_.size() > kMostParts) parts_ = std::move(bands);
}

void ChangedPartsScaler::Configure(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight,
                                   Scaling scaling, Filtering filtering, const PixelFormat32& format) {
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    PictureRect target = PlacePicture(outputWidth, outputHeight, pictureWidth, pictureHeight, scaling);
    scaler_.Configure(pictureWidth, pictureHeight, target,
                      SamplesNearest(target, pictureWidth, pictureHeight, scaling, filtering), format);
    shown_.Forget();
    wholeDue_ = true;
}

const std::vector<PictureRect>& ChangedPartsScaler::Show(const uint16_t* picture, HeldPicture* framebuffer,
                                                         uint32_t* output, int pitch) {
    const std::vector<PictureRect>& changed = shown_.Take(picture, pictureWidth_, pictureHeight_);
    const std::vector<PictureRect>& missed =
        framebuffer != nullptr ? framebuffer->Take(picture, pictureWidth_, pictureHeight_) : changed;
    for (const PictureRect& part : missed) scaler_.DrawPart(picture, output, pitch, part);
    sent_.clear();
    // A picture new everywhere goes with its borders: the X server copies
    // whole rows of the window faster than the picture's narrower ones.
    const bool allNew = changed.size() == 1 && changed[0].width == pictureWidth_ && changed[0].height == pictureHeight_;
    if (wholeDue_ || allNew) {
        wholeDue_ = false;
        sent_.push_back(PictureRect{0, 0, outputWidth_, outputHeight_});
        return sent_;
    }
    for (const PictureRect& part : changed) {
        PictureRect rect = scaler_.OutputOf(part);
        if (rect.width > 0 && rect.height > 0) sent_.push_back(rect);
    }
    return sent_;
}

}  // namespace sdl_host
