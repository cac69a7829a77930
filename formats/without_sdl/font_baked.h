// The default font's glyphs as the native rasteriser drew them on the build
// machine, written out as tables by orvane-fontbake for builds without it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace font_baked {

struct BakedGlyph {
    int offsetX;
    int offsetY;
    int advance;
    int width;
    int height;
    size_t coverageStart;  // into kCoverage, width x height bytes
};

extern const BakedGlyph kGlyphs[256];
extern const uint8_t kCoverage[];

}  // namespace font_baked
