#include "picture_changes.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using host::PictureRect;

// The columns a row is compared in: a row that differs in a few places (a
// star, a sprite at each side) gives a part for each block run, not one as
// wide as the picture. The stand-ins' changes name the same blocks.
constexpr int kBlockWidth = host::kChangeBlockWidth;

// Past this many parts a picture goes as one part per band of rows: each part
// is a request to the window system or the canvas, and a pass of the scaler's setup.
constexpr size_t kMostParts = 64;

// Rows with nothing changed that a part may take in rather than end: a star
// moved down a row or two is one part, not two.
constexpr int kGapRows = 4;

// How far ahead the comparison of named blocks asks for the rows it will read.
constexpr int kRowsAhead = 8;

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

const std::vector<PictureRect>& HeldPicture::Take(const uint16_t* picture, int width, int height,
                                                  const PictureChanges& changes) {
    const size_t count = size_t(width) * size_t(height);
    parts_.clear();
    const bool sameSize = held_ && width == width_ && height == height_;
    const bool follows = sameSize && changes.blocks != nullptr && heldFlip_ != 0 && changes.flip == heldFlip_ + 1;
    heldFlip_ = changes.flip;
    if (!sameSize) {
        held_ = true;
        width_ = width;
        height_ = height;
        pixels_.assign(picture, picture + count);
        if (count > 0) parts_.push_back(PictureRect{0, 0, width, height});
        return parts_;
    }
    // The blocks a flip names are most of a picture's drawing: the sprites'
    // and the stars' places in two frames, and the texts drawn again in every
    // one. Compared, the parts sent are a fifth of them.
    CompareBlocks(picture, follows ? changes.blocks : nullptr);
    FindParts(picture);
    CopyParts(picture);
    return parts_;
}

void HeldPicture::CopyParts(const uint16_t* picture) {
    for (const PictureRect& part : parts_)
        for (int y = part.y; y < part.y + part.height; ++y) {
            const size_t start = size_t(y) * size_t(width_) + size_t(part.x);
            std::memcpy(pixels_.data() + start, picture + start, size_t(part.width) * sizeof(uint16_t));
        }
}

void HeldPicture::CompareBlocks(const uint16_t* picture, const uint8_t* named) {
    const int blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    changedBlocks_.assign(size_t(blocks) * size_t(height_), 0);
    for (int y = 0; y < height_; ++y) {
        const size_t start = size_t(y) * size_t(width_);
        uint8_t* flags = changedBlocks_.data() + size_t(y) * size_t(blocks);
        const uint8_t* mayDiffer = named != nullptr ? named + size_t(y) * size_t(blocks) : nullptr;
        if (mayDiffer != nullptr) {
            // The blocks named lie scattered, each a cache miss of its own in
            // the copy held: those of rows further down are asked for ahead.
            if (y + kRowsAhead < height_) {
                const uint8_t* ahead = mayDiffer + size_t(kRowsAhead) * size_t(blocks);
                const size_t aheadStart = start + size_t(kRowsAhead) * size_t(width_);
                for (int block = 0; block < blocks; ++block)
                    if (ahead[block] != 0)
                        __builtin_prefetch(pixels_.data() + aheadStart + size_t(block * kBlockWidth));
            }
            if (!RowHasChanges(mayDiffer, blocks)) continue;
        }
        for (int block = 0; block < blocks; ++block) {
            if (mayDiffer != nullptr && mayDiffer[block] == 0) continue;
            const int first = block * kBlockWidth, end = std::min(width_, first + kBlockWidth);
            flags[block] = Differ(picture + start + size_t(first), pixels_.data() + start + size_t(first), end - first);
        }
    }
}

void HeldPicture::CoverBlocks(bool oneABand) {
    const int blocks = (width_ + kBlockWidth - 1) / kBlockWidth;
    std::vector<OpenPart>& open = openParts_;
    open.clear();
    auto close = [&](const OpenPart& rect) {
        const int left = rect.first * kBlockWidth, right = std::min(width_, rect.last * kBlockWidth);
        parts_.push_back(PictureRect{left, rect.top, right - left, rect.lastRow + 1 - rect.top});
    };
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = changedBlocks_.data() + size_t(y) * size_t(blocks);
        for (int block = RowHasChanges(row, blocks) ? 0 : blocks; block < blocks;) {
            if (row[block] == 0) {
                ++block;
                continue;
            }
            int last = block + 1;
            while (last < blocks && row[last] != 0) ++last;
            // The run joins every rectangle it overlaps, which then cover one another's columns.
            OpenPart joined{block, last, y, y};
            for (size_t i = 0; i < open.size();) {
                if (oneABand || (open[i].first < last && block < open[i].last)) {
                    joined.first = std::min(joined.first, open[i].first);
                    joined.last = std::max(joined.last, open[i].last);
                    joined.top = std::min(joined.top, open[i].top);
                    open[i] = open.back();
                    open.pop_back();
                } else {
                    ++i;
                }
            }
            open.push_back(joined);
            block = last;
        }
        for (size_t i = 0; i < open.size();) {
            if (y - open[i].lastRow >= kGapRows) {
                close(open[i]);
                open[i] = open.back();
                open.pop_back();
            } else {
                ++i;
            }
        }
    }
    for (const OpenPart& rect : open) close(rect);
}

void HeldPicture::FindParts(const uint16_t* picture) {
    CoverBlocks(false);
    if (parts_.size() > kMostParts) {
        parts_.clear();
        CoverBlocks(true);
    }
    // Each part narrowed to the columns that differ.
    for (PictureRect& part : parts_) {
        int left = part.x + part.width, right = part.x;
        for (int y = part.y; y < part.y + part.height; ++y) {
            const size_t start = size_t(y) * size_t(width_);
            DifferingColumns(picture + start, pixels_.data() + start, part.x, part.x + part.width, &left, &right);
        }
        part.x = left;
        part.width = right - left;
    }
}

}  // namespace host
