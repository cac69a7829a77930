// The device context's default font, each glyph rasterised once and kept in a
// cache, so drawing a frame's texts is only alpha blending.
#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "font_glyphs.h"
#include "gdi_objects.h"
#include "host.h"

namespace {

// A glyph and, per row, the columns from its first pixel with any coverage
// to past its last: most of a glyph's box is empty, and blending an empty
// pixel leaves it as it was.
struct CachedGlyph {
    Glyph glyph;
    std::vector<std::pair<int, int>> inked;
};

struct GlyphCache {
    std::array<bool, 256> ready = {};
    std::array<CachedGlyph, 256> glyphs;
};

GlyphCache g_cache;

const CachedGlyph& GlyphFor(unsigned char code) {
    if (!g_cache.ready[code]) {
        CachedGlyph& cached = g_cache.glyphs[code];
        cached.glyph = font::RenderGlyph(code);
        const Glyph& glyph = cached.glyph;
        cached.inked.assign(size_t(std::max(glyph.height, 0)), std::pair<int, int>(0, 0));
        for (int y = 0; y < glyph.height; ++y) {
            const uint8_t* row = glyph.coverage.data() + size_t(y) * size_t(glyph.width);
            int first = 0, end = glyph.width;
            while (first < end && row[first] == 0) ++first;
            while (end > first && row[end - 1] == 0) --end;
            cached.inked[size_t(y)] = {first, end};
        }
        g_cache.ready[code] = true;
    }
    return g_cache.glyphs[code];
}

// x / 255, exactly, for x below 65535: in arithmetic of 16 bits, which the
// compiler widens to vectors where a division does not.
uint16_t Divide255(uint16_t x) { return uint16_t((x + 1 + (x >> 8)) >> 8); }

// A channel's blend is at most 63 x 255 + 127, within 16 bits.
uint16_t Blend565(uint16_t under, uint16_t r, uint16_t g, uint16_t b, uint16_t alpha) {
    const uint16_t rest = uint16_t(255 - alpha);
    const uint16_t ur = uint16_t(under >> 11), ug = uint16_t((under >> 5) & 0x3F), ub = uint16_t(under & 0x1F);
    const uint16_t tr = uint16_t(r >> 3), tg = uint16_t(g >> 2), tb = uint16_t(b >> 3);
    const uint16_t red = Divide255(uint16_t(tr * alpha + ur * rest + 127));
    const uint16_t green = Divide255(uint16_t(tg * alpha + ug * rest + 127));
    const uint16_t blue = Divide255(uint16_t(tb * alpha + ub * rest + 127));
    return uint16_t(red << 11 | green << 5 | blue);
}

}  // namespace

namespace gdi {

RECT DrawText(uint16_t* pixels, int width, int height, int x, int y, const char* text, int length, COLORREF color) {
    RECT drawn{0, 0, 0, 0};
    if (length <= 0) return drawn;
    std::string why;
    if (!font::OpenDefaultFont(&why)) {
        // Once: every frame draws texts.
        static bool reported = false;
        if (!reported) host::ReportProblem(why);
        reported = true;
        return drawn;
    }
    const auto r = uint16_t(color & 0xFF), g = uint16_t((color >> 8) & 0xFF), b = uint16_t((color >> 16) & 0xFF);
    int pen = x;
    for (int i = 0; i < length; ++i) {
        const CachedGlyph& cached = GlyphFor(static_cast<unsigned char>(text[i]));
        const Glyph& glyph = cached.glyph;
        int left = pen + glyph.offsetX, top = y + glyph.offsetY;
        int x0 = std::max(0, -left), x1 = std::min(glyph.width, width - left);
        int y0 = std::max(0, -top), y1 = std::min(glyph.height, height - top);
        if (x0 < x1 && y0 < y1) {
            const RECT box{left + x0, top + y0, left + x1, top + y1};
            drawn = drawn.right <= drawn.left
                        ? box
                        : RECT{std::min(drawn.left, box.left), std::min(drawn.top, box.top),
                               std::max(drawn.right, box.right), std::max(drawn.bottom, box.bottom)};
        }
        for (int gy = y0; gy < y1; ++gy) {
            const uint8_t* coverage = glyph.coverage.data() + size_t(gy) * size_t(glyph.width);
            uint16_t* row = pixels + size_t(top + gy) * size_t(width) + size_t(left);
            // The blend leaves a pixel as it was at no coverage and gives the text's
            // own colour at full coverage, so it needs no branch and vectorises.
            const auto [inkFirst, inkEnd] = cached.inked[size_t(gy)];
            for (int gx = std::max(x0, inkFirst); gx < std::min(x1, inkEnd); ++gx)
                row[gx] = Blend565(row[gx], r, g, b, coverage[gx]);
        }
        pen += glyph.advance;
    }
    return drawn;
}

}  // namespace gdi
