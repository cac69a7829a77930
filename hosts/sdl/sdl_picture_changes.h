// Presenting only what changed: from one flip to the next the game's picture
// mostly stays the same (a black, still background, a few sprites and stars
// moving), so scaling and sending all of it every frame costs the game and
// the window system several times what the changed parts do.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "sdl_picture_scaler.h"

namespace sdl_host {

// A copy of the picture a framebuffer holds, to tell which parts of the next
// one differ from it.
class HeldPicture {
public:
    // The parts of picture that differ from the one held, in the picture's
    // coordinates (all of it when none is held); it is held from then on.
    const std::vector<PictureRect>& Take(const uint16_t* picture, int width, int height);
    // Holds nothing: the next picture differs everywhere.
    void Forget() { held_ = false; }

private:
    void FindParts(const uint16_t* picture);

    std::vector<uint16_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool held_ = false;
    // Per row, per block of columns: whether it differs.
    std::vector<uint8_t> changedBlocks_;
    std::vector<uint8_t> bandBlocks_;
    std::vector<PictureRect> parts_;
};

// The scaler of a window's framebuffers that draws into each only what it
// misses of the picture, and says which rectangles of the output differ from
// the picture shown before, for the window system to take.
class ChangedPartsScaler {
public:
    explicit ChangedPartsScaler(PictureScaler scaler = PictureScaler()) : scaler_(std::move(scaler)) {}

    // A new output size or layout: every framebuffer is drawn whole again,
    // and the next output sent whole, borders and all.
    void Configure(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight, Scaling scaling,
                   Filtering filtering, const PixelFormat32& format);
    // The next output is sent whole (an expose, a notice or the paused picture).
    void SendWhole() { wholeDue_ = true; }
    // The next output is drawn and sent whole: the window system may have
    // given the framebuffers new memory (a resize).
    void RedrawWhole() {
        shown_.Forget();
        wholeDue_ = true;
    }
    // Draws the picture into output, one of the framebuffers that take turns,
    // where it differs from what that one holds (its own held picture, or with
    // none the picture shown before: a framebuffer of its own); returns the
    // output's rectangles that differ from the picture shown before, empty when
    // none does. pitch is the output's row length in pixels.
    const std::vector<PictureRect>& Show(const uint16_t* picture, HeldPicture* framebuffer, uint32_t* output,
                                         int pitch);

private:
    PictureScaler scaler_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    HeldPicture shown_;
    bool wholeDue_ = true;
    std::vector<PictureRect> sent_;
};

}  // namespace sdl_host
