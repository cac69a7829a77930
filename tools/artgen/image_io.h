// Turning finished canvases into the files the game and the desktop load.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"

namespace artgen {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb8> pixels;  // top-down rows
};

// The game blits sprites with pure black as the colour key, and the key is
// compared after packing to RGB565, so every visible pixel must stay clear of
// the whole near-black range or it would punch a hole into the sprite.
// Light drawn on nothing, such as the explosion, is shown on the super bomb's
// white screen too, where its dim fringe would turn into a dark ring; there
// whatever is too faint to be clearly coloured becomes the key instead.
enum class Keying { Opaque, BlackIsTransparent, FaintIsTransparent };

// `canvas` must be at scale 1 (see Canvas::downsampled).
Image ToImage(const Canvas& canvas, Keying keying);

void WriteBmp24(const std::string& path, const Image& image);

using Palette16 = std::array<Rgb8, 16>;
// Maps every pixel to its nearest palette entry.
void WriteBmp4(const std::string& path, const Image& image, const Palette16& palette);

// RGBA, with the canvas coverage as alpha; `canvas` must be at scale 1.
void WritePng(const std::string& path, const Canvas& canvas);

}  // namespace artgen
