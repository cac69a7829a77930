// The default font natively: a system sans-serif face found through fontconfig,
// rasterised by SDL2_ttf.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <string>

#include "font_glyphs.h"
#include "text_fields.h"

namespace {

// Close to the height of the classic system font, so the game's texts keep
// their spacing: lines 20 pixels apart, the score 70 pixels from the left.
constexpr int kPointSize = 14;

struct Face {
    bool tried = false;
    TTF_Font* font = nullptr;
    // Why there is no face, once the first try has failed.
    std::string problem;

    ~Face() {
        if (font != nullptr) TTF_CloseFont(font);
        if (TTF_WasInit()) TTF_Quit();
    }
};

Face g_face;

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

}  // namespace

namespace font {

bool OpenDefaultFont(std::string* why) {
    if (!g_face.tried) {
        g_face.tried = true;
        if (!TTF_WasInit() && TTF_Init() != 0) {
            g_face.problem = std::string("text: cannot start the font renderer: ") + TTF_GetError();
        } else if (std::string file = FindFontFile(); file.empty()) {
            g_face.problem = "text: fontconfig found no sans-serif font; texts are not drawn";
        } else if ((g_face.font = TTF_OpenFont(file.c_str(), kPointSize)) == nullptr) {
            g_face.problem = "text: cannot open " + ShownName(file) + ": " + TTF_GetError();
        }
    }
    if (g_face.font != nullptr) return true;
    *why = g_face.problem;
    return false;
}

Glyph RenderGlyph(unsigned char code) {
    Glyph glyph;
    // Whoever draws text has the reason from OpenDefaultFont.
    std::string noFace;
    if (!OpenDefaultFont(&noFace)) return glyph;
    // The game's texts are 8-bit; Latin-1 is what their single bytes mean here.
    Uint16 character = code;
    int minX, maxX, minY, maxY, advance;
    if (TTF_GlyphMetrics(g_face.font, character, &minX, &maxX, &minY, &maxY, &advance) != 0) return glyph;
    glyph.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph_Blended(g_face.font, character, SDL_Color{255, 255, 255, 255});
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

}  // namespace font
