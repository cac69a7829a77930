// Where the device context's default font comes from: a rasteriser that gives
// each 8-bit character's coverage box. Natively that is a system face drawn by
// SDL2_ttf; in the browser build it is the same glyphs baked at build time, so
// the texts are the same pixels on every host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Glyph {
    int offsetX = 0;  // from the pen position to the bitmap's left edge
    int offsetY = 0;  // from the text's top to the bitmap's top edge
    int advance = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width x height, top-down, 0 to 255
};

namespace font {

// Opens the face once; false with the reason, the same at every call, when
// there is none and texts are not drawn.
[[nodiscard]] bool OpenDefaultFont(std::string* why);
// The glyph of one character, with only the box around its ink kept; an empty
// box for a character the face lacks.
Glyph RenderGlyph(unsigned char code);

}  // namespace font
