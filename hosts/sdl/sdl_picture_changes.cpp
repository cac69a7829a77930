/*
 * Scales a 16-bit picture into window framebuffers and reports which output rectangles to present.
 * Configure must run first, since Show uses its sizes and sampling plan. Show then keeps two
 * differences apart: what this framebuffer lacks is drawn, while what changed since the last shown
 * picture is sent.
 */
#include "sdl_picture_changes.h"

namespace sdl_host {

void ChangedPartsScaler::Configure(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight,
                                   Scaling scaling, Filtering filtering, const PixelFormat32& format) {
    pictureWidth_ = pictureWidth;
    pictureHeight_ = pictureHeight;
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    // Picture sizes must be above zero, as the placement may divide by them.
    PictureRect target = PlacePicture(outputWidth, outputHeight, pictureWidth, pictureHeight, scaling);
    scaler_.Configure(pictureWidth, pictureHeight, target,
                      SamplesNearest(target, pictureWidth, pictureHeight, scaling, filtering), format);
    shown_.Forget();
    wholeDue_ = true;
}

const std::vector<PictureRect>& ChangedPartsScaler::Show(const uint16_t* picture, HeldPicture* framebuffer,
                                                         uint32_t* output, int pitch,
                                                         const host::PictureChanges& changes) {
    const std::vector<PictureRect>& changed = shown_.Take(picture, pictureWidth_, pictureHeight_, changes);
    // Without a held picture, the output must still contain the previously shown one, because only
    // its changes are drawn.
    const std::vector<PictureRect>& missed =
        framebuffer != nullptr ? framebuffer->Take(picture, pictureWidth_, pictureHeight_, changes) : changed;
    for (const PictureRect& part : missed) scaler_.DrawPart(picture, output, pitch, part);
    sent_.clear();
    // A picture new everywhere goes with its borders: the X server copies
    // whole rows of the window faster than the picture's narrower ones.
    const bool allNew = changed.size() == 1 && changed[0].width == pictureWidth_ && changed[0].height == pictureHeight_;
    // A 640x480 picture fitted into 1920x1080 covers 1440x1080, yet 1920x1080 is sent.
    if (wholeDue_ || allNew) {
        wholeDue_ = false;
        sent_.push_back(PictureRect{0, 0, outputWidth_, outputHeight_});
        return sent_;
    }
    for (const PictureRect& part : changed) {
        PictureRect rect = scaler_.OutputOf(part);
        // When shrinking, a part may reach no output pixel: nearest sampling of 4 columns to 2
        // reads only columns 1 and 3.
        if (rect.width > 0 && rect.height > 0) sent_.push_back(rect);
    }
    return sent_;
}

}  // namespace sdl_host
