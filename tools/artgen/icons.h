// Application icons: the ship as a badge for the window and the desktop.
#pragma once

#include "canvas.h"
#include "image_io.h"

namespace artgen {

constexpr int kIconSize = 32;

enum class IconVariant { Badge, Plain };

// Draws in a kIconSize square of local coordinates.
void DrawIcon(Canvas& canvas, IconVariant variant);

// The 16 colours the palettized icons are reduced to.
const Palette16& IconPalette();

}  // namespace artgen
