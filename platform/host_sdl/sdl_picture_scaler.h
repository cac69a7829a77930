// Placing the game's picture in a window of any size, and scaling it there in
// software from RGB565 into a 32-bit framebuffer: on machines whose OpenGL is
// a software renderer this costs a fraction of what OpenGL would.
#pragma once

#include <cstdint>
#include <vector>

#include "sdl_settings.h"

namespace sdl_host {

struct PictureRect {
    int x;
    int y;
    int width;
    int height;
};

// Where a picture goes in an output of the given size, centred. An integer
// scaling on an output smaller than the picture shrinks it with its shape
// kept, as fit does: the whole picture beats a cut-off one.
PictureRect PlacePicture(int outputWidth, int outputHeight, int pictureWidth, int pictureHeight, Scaling scaling);

// Whole multiples and one-to-one copies take the nearest pixel whatever the
// filter: that is what an integer scaling is for, and at one to one both
// filters give the same picture.
bool SamplesNearest(const PictureRect& target, int pictureWidth, int pictureHeight, Scaling scaling,
                    Filtering filtering);

// A 32-bit framebuffer format: where its 8-bit red, green and blue sit, and
// the bits (an opaque alpha) every pixel carries.
struct PixelFormat32 {
    int redShift;
    int greenShift;
    int blueShift;
    uint32_t fixedBits;
};

class PictureScaler {
public:
    // Prepares the sampling of a picture of the given size into target, a
    // rectangle of the output.
    void Configure(int pictureWidth, int pictureHeight, const PictureRect& target, bool nearest,
                   const PixelFormat32& format);
    // Scales the picture into its target; pitch is the output's row length in pixels.
    void Draw(const uint16_t* picture, uint32_t* output, int pitch);

private:
    void ConvertRow(const uint16_t* source, uint32_t* out) const;
    void DrawNearest(const uint16_t* picture, uint32_t* output, int pitch);
    void DrawLinear(const uint16_t* picture, uint32_t* output, int pitch);
    // The picture's row scaled to the target's width, from the cache of the two
    // rows the current output row blends.
    const uint32_t* WideRow(const uint16_t* picture, int row);

    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    PictureRect target_{0, 0, 0, 0};
    bool nearest_ = true;
    PixelFormat32 format_{16, 8, 0, 0};
    // Per output column and row: the first picture column or row sampled, and
    // for the linear filter the weight (0 to 255) of the one after it.
    std::vector<int> columns_;
    std::vector<int> rows_;
    std::vector<uint16_t> columnWeights_;
    std::vector<uint16_t> rowWeights_;
    std::vector<uint32_t> convertedRow_;
    std::vector<uint32_t> wideRows_[2];
    int wideRowSource_[2] = {-1, -1};
};

}  // namespace sdl_host
