// Presenting only what changed: from one flip to the next the game's picture
// mostly stays the same (a black, still background, a few sprites and stars
// moving), so converting, scaling and sending all of it every frame costs the
// game and the window system or the browser several times what the changed
// parts do. The desktop and the page both show only these parts.
#pragma once

#include <cstdint>
#include <vector>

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
    const std::vector<PictureRect>& Take(const uint16_t* picture, int width, int height);
    // Holds nothing: the next picture differs everywhere.
    void Forget() { held_ = false; }

private:
    void FindParts(const uint16_t* picture);
    bool RowChanged(const uint16_t* picture, int y);

    std::vector<uint16_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool held_ = false;
    // Per row, per block of columns: whether it differs.
    std::vector<uint8_t> changedBlocks_;
    std::vector<uint8_t> bandBlocks_;
    std::vector<PictureRect> bands_;
    std::vector<PictureRect> parts_;
};

}  // namespace host
