// Slide lettering: a real font found through fontconfig, rasterised by SDL_ttf.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace artgen {

enum class Face { Regular, Bold };
enum class Align { Left, Centre, Right };

struct TextStyle {
    Face face = Face::Bold;
    float size = 20;  // line height in local units
    Paint fill = Solid({1, 1, 1});
    Rgb glow;  // black leaves the glow out
    float glowRadius = 0;
    float shadowOpacity = 0;  // dark halo that keeps text readable over bright scenery
    Align align = Align::Left;
};

class Typesetter {
public:
    Typesetter();
    ~Typesetter();
    Typesetter(const Typesetter&) = delete;
    Typesetter& operator=(const Typesetter&) = delete;

    // Draws one line with `anchor` at the top of the line box, on the left,
    // centre or right according to the style. Returns the width in local units.
    float Draw(Canvas& canvas, const std::string& text, Point anchor, const TextStyle& style);

private:
    TTF_Font* Font(Face face, int pixelSize);
    Mask Render(Face face, int pixelSize, const std::string& text, int padding);

    std::map<Face, std::string> files_;
    std::map<std::pair<Face, int>, TTF_Font*> fonts_;
};

}  // namespace artgen
