// The full-screen slides shown before play, and the tagline overlay.
#pragma once

#include "canvas.h"
#include "text.h"

namespace artgen {

constexpr int kSlideWidth = 800, kSlideHeight = 600;
constexpr int kTaglineWidth = 200, kTaglineHeight = 60;

void DrawTitleSlide(Canvas& canvas, Typesetter& type);
void DrawTagline(Canvas& canvas, Typesetter& type);
void DrawHowToPlaySlide(Canvas& canvas, Typesetter& type);
void DrawGetReadySlide(Canvas& canvas, Typesetter& type);

}  // namespace artgen
