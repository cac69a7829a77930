// The device context's default font, each glyph rasterised once and kept in a
// cache, so drawing a frame's texts is only alpha blending.
#include <algorithm>
#include <array>
#include <string>

#include "font_glyphs.h"
#include "gdi_objects.h"
#include "host.h"

namespace {

struct GlyphCache {
    std::array<bool, 256> ready = {};
    std::array<Glyph, 256> glyphs;
};

GlyphCache g_cache;

const Glyph& GlyphFor(unsigned char code) {
    if (!g_cache.ready[code]) {
        g_cache.glyphs[code] = font::RenderGlyph(code);
        g_cache.ready[code] = true;
    }
    return g_cache.glyphs[code];
}

uint16_t Blend565(uint16_t under, uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
    uint32_t ur = (under >> 11) & 0x1F, ug = (under >> 5) & 0x3F, ub = under & 0x1F;
    uint32_t tr = r >> 3, tg = g >> 2, tb = b >> 3;
    ur = (tr * alpha + ur * (255 - alpha) + 127) / 255;
    ug = (tg * alpha + ug * (255 - alpha) + 127) / 255;
    ub = (tb * alpha + ub * (255 - alpha) + 127) / 255;
    return uint16_t(ur << 11 | ug << 5 | ub);
}

}  // namespace

namespace gdi {

void DrawText(uint16_t* pixels, int width, int height, int x, int y, const char* text, int length, COLORREF color) {
    if (length <= 0) return;
    std::string why;
    if (!font::OpenDefaultFont(&why)) {
        // Once: every frame draws texts.
        static bool reported = false;
        if (!reported) host::ReportProblem(why);
        reported = true;
        return;
    }
    uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    int pen = x;
    for (int i = 0; i < length; ++i) {
        const Glyph& glyph = GlyphFor(static_cast<unsigned char>(text[i]));
        int left = pen + glyph.offsetX, top = y + glyph.offsetY;
        int x0 = std::max(0, -left), x1 = std::min(glyph.width, width - left);
        int y0 = std::max(0, -top), y1 = std::min(glyph.height, height - top);
        for (int gy = y0; gy < y1; ++gy) {
            const uint8_t* coverage = glyph.coverage.data() + size_t(gy) * size_t(glyph.width);
            uint16_t* row = pixels + size_t(top + gy) * size_t(width) + size_t(left);
            // The blend leaves a pixel as it was at no coverage and gives the text's
            // own colour at full coverage, so it needs no branch and vectorises.
            for (int gx = x0; gx < x1; ++gx) row[gx] = Blend565(row[gx], r, g, b, coverage[gx]);
        }
        pen += glyph.advance;
    }
}

}  // namespace gdi
