// The full-screen slides shown before play, and the tagline overlay.
#pragma once

#include "canvas.h"
#include "text.h"

namespace artgen {

constexpr int kSlideWidth = 800, kSlideHeight = 600;
constexpr int kTaglineWidth = 200, kTaglineHeight = 60;

void drawTitleSlide(Canvas& canvas, Typesetter& type);
void drawTagline(Canvas& canvas, Typesetter& type);
void drawHowToPlaySlide(Canvas& canvas, Typesetter& type);
void drawGetReadySlide(Canvas& canvas, Typesetter& type);

}  // namespace artgen
