// Presenting only what changed: from one flip to the next the game's picture
// mostly stays the same (a black, still background, a few sprites and stars
// moving), so converting, scaling and sending all of it every frame costs the
// game and the window system or the browser several times what the changed
// parts do. The desktop and the page both show only these parts.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"

namespace host {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// A copy of the picture a framebuffer or a canvas holds, to tell which parts
// of the next one differ from it.
class HeldPicture {
public:
    // The parts of picture that differ from the one held, in the picture's
    // coordinates (all of it when none is held); it is held from then on.
    // Where the one held is the flip before picture's, only the blocks its
    // changes name are compared.
    const std::vector<PictureRect>& Take(const uint16_t* picture, int width, int height,
                                         const PictureChanges& changes = PictureChanges());
    // Holds nothing: the next picture differs everywhere.
    void Forget() { held_ = false; }

private:
    // Which blocks differ from the copy held: all, or only of those named.
    void CompareBlocks(const uint16_t* picture, const uint8_t* named);
    void CopyParts(const uint16_t* picture);
    // Rectangles over the blocks changed: those of a run of rows that overlap
    // make one, or with oneABand, every run of rows makes one.
    void CoverBlocks(bool oneABand);
    // The parts of the blocks changed, narrowed to the columns that differ
    // from the copy held.
    void FindParts(const uint16_t* picture);

    int width_ = 0;
    int height_ = 0;
    // Whether a picture of this size is held, and which flip's it is (0 for
    // none or a picture of the host's own).
    bool held_ = false;
    uint64_t heldFlip_ = 0;
    std::vector<uint16_t> pixels_;
    // Per row, per block of columns: whether it differs.
    std::vector<uint8_t> changedBlocks_;
    // A part being covered: its blocks, its first row and the last that had a run in it.
    struct OpenPart {
        int first;
        int last;
        int top;
        int lastRow;
    };
    std::vector<OpenPart> openParts_;
    std::vector<PictureRect> parts_;
};

}  // namespace host
