// The default font from the tables baked at build time: the very pixels the
// native rasteriser gives, with no font renderer in the program.
#include "font_baked.h"

#include "font_glyphs.h"

namespace font {

bool OpenDefaultFont(std::string*) { return true; }

Glyph RenderGlyph(unsigned char code) {
    const font_baked::BakedGlyph& baked = font_baked::kGlyphs[code];
    Glyph glyph;
    glyph.offsetX = baked.offsetX;
    glyph.offsetY = baked.offsetY;
    glyph.advance = baked.advance;
    glyph.width = baked.width;
    glyph.height = baked.height;
    const uint8_t* start = font_baked::kCoverage + baked.coverageStart;
    glyph.coverage.assign(start, start + size_t(baked.width) * size_t(baked.height));
    return glyph;
}

}  // namespace font
