// Placing the game's picture in a window of any size, and scaling it there in
// software from RGB565 into a 32-bit framebuffer: on machines whose OpenGL is
// a software renderer this costs a fraction of what OpenGL would.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_changes.h"
#include "sdl_settings.h"

namespace sdl_host {

using host::PictureRect;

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

// The ways the scaler's loops can run: plain code any processor runs, and
// the x86 vector units by their width. Each gives the very same pixels.
enum class VectorPath { Plain, Sse2, Avx2 };

// The paths this processor can run, plainest first; the widest is the one a
// scaler takes unless told otherwise.
std::vector<VectorPath> AvailableVectorPaths();

// How the linear filter widens a picture row to the target's width.
struct WideningPlan {
    int width = 0;
    // Per output column: the first picture column sampled, and the weight (0
    // to 255) of the one after it times 128, repeated in the four 16-bit lanes
    // of its entry, one per channel, as the vector loops take it.
    std::vector<int> columns;
    std::vector<uint64_t> weights;
    // The same in groups of eight output columns, for the widest loops: the
    // first picture column of a group, each column's offset from it, and the
    // weights in the order those loops blend them (0, 1, 4, 5, 2, 3, 6, 7).
    // The last group is filled out with its row's last column.
    std::vector<int> groupFirsts;
    std::vector<int32_t> groupOffsets;
    std::vector<uint64_t> groupWeights;
    // Whether every group's columns and their right neighbours lie within
    // eight pixels of its first: then one load reaches all of them.
    bool groupsFitOneLoad = true;
};

struct ScalerLoops;

class PictureScaler {
public:
    PictureScaler();
    // Runs on the given path, which must be among AvailableVectorPaths().
    explicit PictureScaler(VectorPath path);

    // Prepares the sampling of a picture of the given size into target, a
    // rectangle of the output.
    void Configure(int pictureWidth, int pictureHeight, const PictureRect& target, bool nearest,
                   const PixelFormat32& format);
    // Scales the picture into its target; pitch is the output's row length in pixels.
    void Draw(const uint16_t* picture, uint32_t* output, int pitch);
    // Scales only the output pixels that sample the given part of the picture
    // (widened to whole groups of the widest loops), and says which those are,
    // in the output's coordinates: the rest of the target is left as it was.
    PictureRect DrawPart(const uint16_t* picture, uint32_t* output, int pitch, const PictureRect& part);
    // The output rectangle DrawPart draws for that part; empty when it draws nothing.
    PictureRect OutputOf(const PictureRect& part) const;

private:
    // Output columns and rows, from the target's corner, that a part covers.
    struct Span {
        int first;
        int end;
    };
    Span ColumnsOf(const PictureRect& part) const;
    Span RowsOf(const PictureRect& part) const;
    void ConvertRow(const uint16_t* source, uint32_t* out, int first, int end) const;
    void DrawNearest(const uint16_t* picture, uint32_t* output, int pitch, Span columns, Span rows);
    void DrawLinear(const uint16_t* picture, uint32_t* output, int pitch, Span columns, Span rows);
    // The picture's row scaled to the target's width over the given columns,
    // from the cache of the two rows the current output row blends.
    const uint32_t* WideRow(const uint16_t* picture, int row, Span columns);

    const ScalerLoops* loops_;
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
    PictureRect target_{0, 0, 0, 0};
    bool nearest_ = true;
    PixelFormat32 format_{16, 8, 0, 0};
    // The columns sampled (for the nearest filter, its columns alone), and per
    // output row the first picture row sampled and for the linear filter the
    // weight (0 to 255) of the one after it.
    WideningPlan widening_;
    std::vector<int> rows_;
    std::vector<uint16_t> rowWeights_;
    std::vector<uint32_t> convertedRow_;
    // Two widened rows, each laid out as its path's loops keep it.
    std::vector<uint32_t> wideRows_[2];
    int wideRowSource_[2] = {-1, -1};
};

}  // namespace sdl_host
