// What a surface of the flip chain holds, as far as drawing on it tells: one
// colour everywhere but in the blocks drawn on since it was filled whole. The
// game clears its back buffer and draws a few sprites, dots and texts on it
// every frame, so the clear needs to fill only what was drawn on the frame
// before last, and the host needs to look only where either frame drew.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "host.h"
#include "win_types.h"

class DrawnBlocks {
public:
    // A surface of width x height pixels, all of them 0.
    DrawnBlocks(int width, int height);

    // Whether the pixels outside the blocks drawn are all Fill()'s colour.
    bool Known() const { return known_; }
    uint16_t Fill() const { return fill_; }
    // Per row, per block of host::kChangeBlockWidth columns: nonzero where drawn.
    const std::vector<uint8_t>& Blocks() const { return blocks_; }

    // The whole surface was filled with color.
    void Filled(uint16_t color);
    // Pixels within area, which lies on the surface, were written.
    void Drew(const RECT& area);
    // Pixels were written anywhere.
    void Forget() { known_ = false; }

    // Calls fill(y, left, right) for each run of drawn blocks in a row, the
    // columns from left up to right, cut at the surface's edge.
    template <typename FillRun>
    void ForEachDrawnRun(FillRun fill) const;

    // Where the picture after may differ from the picture before, both flips
    // of a surface of this size, into changes; false when that is not known.
    [[nodiscard]] static bool Differences(const DrawnBlocks& before, const DrawnBlocks& after,
                                          std::vector<uint8_t>* changes);

private:
    int width_;
    int height_;
    int blocksPerRow_;
    bool known_ = true;
    uint16_t fill_ = 0;
    std::vector<uint8_t> blocks_;
};

template <typename FillRun>
void DrawnBlocks::ForEachDrawnRun(FillRun fill) const {
    for (int y = 0; y < height_; ++y) {
        const uint8_t* row = blocks_.data() + size_t(y) * size_t(blocksPerRow_);
        if (!host::RowHasChanges(row, blocksPerRow_)) continue;
        for (int block = 0; block < blocksPerRow_;) {
            if (row[block] == 0) {
                ++block;
                continue;
            }
            int end = block + 1;
            while (end < blocksPerRow_ && row[end] != 0) ++end;
            fill(y, block * host::kChangeBlockWidth, std::min(width_, end * host::kChangeBlockWidth));
            block = end;
        }
    }
}
