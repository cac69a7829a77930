#include "picture_changes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using host::PictureRect;

// The columns a row is compared in: a row that differs in a few places (a
// star, a sprite at each side) gives a part for each block run, not one as
// wide as the picture.
constexpr int kBlockWidth = 32;

// Past this many parts a picture goes as one part per band of rows: each part
// is a request to the window system or the canvas, and a pass of the scaler's setup.
constexpr size_t kMostParts = 64;

// Whether count pixels differ. The whole picture is compared at every flip:
// four pixels a word with no early way out, which the compiler widens to its
// vectors, is several times quicker than memcmp where the C library's is a
// byte loop (the browser's).
bool Differ(const uint16_t* now, const uint16_t* before, int count) {
    uint64_t differences = 0;
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        uint64_t a, b;
        std::memcpy(&a, now + x, sizeof a);
        std::memcpy(&b, before + x, sizeof b);
        differences |= a ^ b;
    }
    for (; x < count; ++x) differences |= uint64_t(now[x] ^ before[x]);
    return differences != 0;
}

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

namespace host {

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

bool HeldPicture::RowChanged(const uint16_t* picture, int y) {
    const int blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    const size_t start = size_t(y) * size_t(width_);
    uint8_t* flags = changedBlocks_.data() + size_t(y) * size_t(blocks);
    bool changed = false;
    for (int block = 0; block < blocks; ++block) {
        const int first = block * kBlockWidth, end = std::min(width_, first + kBlockWidth);
        flags[block] = Differ(picture + start + size_t(first), pixels_.data() + start + size_t(first), end - first);
        changed = changed || flags[block] != 0;
    }
    return changed;
}

void HeldPicture::FindParts(const uint16_t* picture) {
    const int blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    changedBlocks_.assign(size_t(blocks) * size_t(height_), 0);
    auto row = [&](const uint16_t* pixels, int y) { return pixels + size_t(y) * size_t(width_); };
    // Bands of rows that differ, each cut into the runs of blocks that differ
    // in any of its rows, each narrowed to the columns that do.
    bands_.clear();
    for (int y = 0; y < height_;) {
        if (!RowChanged(picture, y)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < height_ && RowChanged(picture, end)) ++end;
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
        bands_.push_back(PictureRect{bandLeft, y, bandRight - bandLeft, end - y});
        // The row that ended the band is known to be the same: the next band starts after it.
        y = end + 1;
    }
    if (parts_.size() > kMostParts) std::swap(parts_, bands_);
}

}  // namespace host
