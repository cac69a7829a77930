// The device context's default font: a system sans-serif face found through
// fontconfig, rasterised once per character by SDL2_ttf and kept in a cache, so
// drawing a frame's texts is only alpha blending.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "gdi_objects.h"
#include "host.h"

namespace {

// Close to the height of the classic system font, so the game's texts keep
// their spacing: lines 20 pixels apart, the score 70 pixels from the left.
constexpr int kPointSize = 14;

struct Glyph {
    bool ready = false;
    int offsetX = 0;  // from the pen position to the bitmap's left edge
    int offsetY = 0;  // from the text's top to the bitmap's top edge
    int advance = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

struct FontCache {
    bool tried = false;
    TTF_Font* font = nullptr;
    int ascent = 0;
    std::array<Glyph, 256> glyphs;

    ~FontCache() {
        if (font != nullptr) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

FontCache g_cache;

std::string FindFontFile() {
    if (!FcInit()) return std::string();
    std::string found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:bold"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* file = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        found = reinterpret_cast<const char*>(file);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return found;
}

bool OpenFont() {
    if (g_cache.tried) return g_cache.font != nullptr;
    g_cache.tried = true;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        host::ReportProblem(std::string("text: cannot start the font renderer: ") + TTF_GetError());
        return false;
    }
    std::string file = FindFontFile();
    if (file.empty()) {
        host::ReportProblem("text: fontconfig found no sans-serif font; texts are not drawn");
        return false;
    }
    g_cache.font = TTF_OpenFont(file.c_str(), kPointSize);
    if (g_cache.font == nullptr) {
        host::ReportProblem("text: cannot open " + file + ": " + TTF_GetError());
        return false;
    }
    g_cache.ascent = TTF_FontAscent(g_cache.font);
    return true;
}

const Glyph& GlyphFor(unsigned char code) {
    Glyph& glyph = g_cache.glyphs[code];
    if (glyph.ready) return glyph;
    glyph.ready = true;
    // The game's texts are 8-bit; Latin-1 is what their single bytes mean here.
    Uint16 character = code;
    int minX, maxX, minY, maxY, advance;
    if (TTF_GlyphMetrics(g_cache.font, character, &minX, &maxX, &minY, &maxY, &advance) != 0)
        return glyph;
    glyph.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph_Blended(g_cache.font, character, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return glyph;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (argb == nullptr) return glyph;
    // The rendered glyph spans the font's full line box, its left edge at the
    // pen. Only the box around its ink is kept: the rest would be blended with
    // nothing in every frame.
    auto alphaAt = [argb](int x, int y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                            size_t(y) * size_t(argb->pitch));
        return uint8_t(row[x] >> 24);
    };
    int inkLeft = argb->w, inkRight = 0, inkTop = argb->h, inkBottom = 0;
    for (int y = 0; y < argb->h; ++y) {
        for (int x = 0; x < argb->w; ++x) {
            if (alphaAt(x, y) == 0) continue;
            inkLeft = std::min(inkLeft, x);
            inkRight = std::max(inkRight, x + 1);
            inkTop = std::min(inkTop, y);
            inkBottom = std::max(inkBottom, y + 1);
        }
    }
    if (inkLeft < inkRight) {
        glyph.offsetX = inkLeft;
        glyph.offsetY = inkTop;
        glyph.width = inkRight - inkLeft;
        glyph.height = inkBottom - inkTop;
        glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x)
                glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] = alphaAt(inkLeft + x, inkTop + y);
    }
    SDL_FreeSurface(argb);
    return glyph;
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

void DrawText(uint16_t* pixels, int width, int height, int x, int y, const char* text, int length,
              COLORREF color) {
    if (length <= 0 || !OpenFont()) return;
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
