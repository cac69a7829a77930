/*
 * Looks up two font files when a Typesetter is built, then draws lines of text onto a Canvas as
 * coverage masks. Draw converts the style's sizes to pixels and Render turns the text into a
 * padded mask, with a font that Font opens on first use and keeps for later calls. Blurred copies
 * of the mask make the shadow and the glow before the sharp letters go on top. Failures are thrown
 * as runtime_error.
 */
#include "text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace artgen {

namespace {

// Fontconfig answers with its closest match, so a machine without the named font usually gets a
// substitute rather than an error.
std::string FindFontFile(const char* pattern) {
    FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    FcConfigSubstitute(nullptr, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, query, &result);
    FcPatternDestroy(query);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The string belongs to the match pattern, so it is copied before the pattern is
        // destroyed.
        path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    if (path.empty()) throw std::runtime_error(std::string("fontconfig found no font for ") + pattern);
    return path;
}

}  // namespace

Typesetter::Typesetter() {
    if (!FcInit()) throw std::runtime_error("fontconfig failed to initialise");
    files_[Face::Regular] = FindFontFile("DejaVu Sans:book");
    files_[Face::Bold] = FindFontFile("DejaVu Sans:bold");
    if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
}

Typesetter::~Typesetter() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
    for (auto& entry : fonts_) TTF_CloseFont(entry.second);
    TTF_Quit();
}

TTF_Font* Typesetter::Font(Face face, int pixelSize) {
    auto& slot = fonts_[{face, pixelSize}];
    if (!slot) {
        slot = TTF_OpenFont(files_.at(face).c_str(), pixelSize);
        if (!slot) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    }
    return slot;
}

Mask Typesetter::Render(Face face, int pixelSize, const std::string& text, int padding) {
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
        TTF_RenderUTF8_Blended(Font(face, pixelSize), text.c_str(), SDL_Color{255, 255, 255, 255}), &SDL_FreeSurface);
    if (!surface) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
    // The conversion guarantees that alpha is the top byte of each pixel, which the loop below
    // reads as coverage.
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> argb(
        SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0), &SDL_FreeSurface);
    if (!argb) throw std::runtime_error(std::string("SDL: ") + SDL_GetError());

    Mask mask{argb->w + 2 * padding, argb->h + 2 * padding, {}};
    mask.values.assign(static_cast<size_t>(mask.width) * mask.height, 0.0f);
    for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, since a surface may pad them beyond four bytes a pixel.
        const auto* row =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            mask.values[static_cast<size_t>(y + padding) * mask.width + x + padding] =
                static_cast<float>(row[x] >> 24) / 255.0f;
        }
    }
    return mask;
}

float Typesetter::Draw(Canvas& canvas, const std::string& text, Point anchor, const TextStyle& style) {
    const float perUnit = canvas.StoragePerUnit();
    const int pixelSize = static_cast<int>(std::lround(style.size * perUnit));
    const int glowPixels = static_cast<int>(std::lround(style.glowRadius * perUnit));
    const int haloPixels = std::max(1, pixelSize / 14);
    // The empty border gives the blurs room to spread. At 2 pixels a unit, size 20 and glow radius
    // 3 give 40-pixel text, a glow of 6, a halo of 40 / 14 = 2 and a padding of 3 * 6 + 2 = 20.
    const int padding = 3 * std::max(glowPixels, haloPixels) + 2;
    const Mask mask = Render(style.face, pixelSize, text, padding);

    const float width = static_cast<float>(mask.width - 2 * padding) / perUnit;
    // For text 100 units wide anchored at x = 300, the left edge lands at 300, 250 or 200.
    const float shift = style.align == Align::Left ? 0 : style.align == Align::Centre ? width / 2 : width;
    const Point origin = canvas.ToStorage({anchor.x - shift, anchor.y});
    // Stepping back by the padding puts the text box, not the mask's empty border, at the anchor.
    const int x = static_cast<int>(std::lround(origin.x)) - padding;
    const int y = static_cast<int>(std::lround(origin.y)) - padding;

    if (style.shadowOpacity > 0) {
        canvas.FillMask(mask.Blurred(haloPixels), x, y + haloPixels, Solid({0, 0, 0}), style.shadowOpacity,
                        Blend::Over);
    }
    if (glowPixels > 0) canvas.FillMask(mask.Blurred(glowPixels), x, y, Solid(style.glow), 1, Blend::Add);
    canvas.FillMask(mask, x, y, style.fill, 1, Blend::Over);
    return width;
}

}  // namespace artgen
