// The window's side of presenting only what changed (picture_changes.h):
// scaling only the changed parts into each framebuffer, and telling the
// window system which of its rectangles are new.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "picture_changes.h"
#include "sdl_picture_scaler.h"

namespace sdl_host {

using host::HeldPicture;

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
    // none does. pitch is the output's row length in pixels; changes, where the
    // picture may differ from the flip before it.
    const std::vector<PictureRect>& Show(const uint16_t* picture, HeldPicture* framebuffer, uint32_t* output, int pitch,
                                         const host::PictureChanges& changes = host::PictureChanges());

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
