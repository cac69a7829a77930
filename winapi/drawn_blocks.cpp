/*
 * Keeps one byte per block of columns in each row, set where something was drawn since the last
 * whole fill, and merges two such maps into where two pictures may differ.
 */
#include "drawn_blocks.h"

#include <algorithm>
#include <cstring>

// Rounds up, so a last block cut short by the edge still gets its byte.
DrawnBlocks::DrawnBlocks(int width, int height)
    : width_(width),
      height_(height),
      blocksPerRow_((width + host::kChangeBlockWidth - 1) / host::kChangeBlockWidth),
      blocks_(size_t(blocksPerRow_) * size_t(height), 0) {}

void DrawnBlocks::Filled(uint16_t color) {
    // A whole fill also ends the uncertainty Forget() left.
    known_ = true;
    fill_ = color;
    std::memset(blocks_.data(), 0, blocks_.size());
}

void DrawnBlocks::Drew(const RECT& area) {
    if (area.right <= area.left || area.bottom <= area.top) return;
    const int first = int(area.left) / host::kChangeBlockWidth;
    // The right edge is exclusive: with blocks of 16 columns, right = 32 ends in block 1, not 2.
    const int last = int(area.right - 1) / host::kChangeBlockWidth;
    for (LONG y = area.top; y < area.bottom; ++y)
        std::memset(blocks_.data() + size_t(y) * size_t(blocksPerRow_) + size_t(first), 1, size_t(last - first) + 1);
}

bool DrawnBlocks::Differences(const DrawnBlocks& before, const DrawnBlocks& after, std::vector<uint8_t>* changes) {
    // With unequal fill colours even undrawn blocks differ, so the maps would say too little.
    if (!before.known_ || !after.known_ || before.fill_ != after.fill_ || before.width_ != after.width_ ||
        before.height_ != after.height_)
        return false;
    changes->resize(after.blocks_.size());
    std::transform(before.blocks_.begin(), before.blocks_.end(), after.blocks_.begin(), changes->begin(),
                   [](uint8_t a, uint8_t b) { return uint8_t(a | b); });
    return true;
}
