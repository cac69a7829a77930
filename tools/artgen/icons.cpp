/*
 * Paints the ship through a shrunken view, over a ringed disc or alone, and supplies the fixed
 * palette that the 4-bit icon files are matched against.
 */
#include "icons.h"

#include "sprites.h"

namespace artgen {

void DrawIcon(Canvas& canvas, IconVariant variant) {
    const float half = kIconSize / 2.0f;
    const View previous = canvas.CurrentView();
    if (variant == IconVariant::Badge) {
        canvas.Fill(Circle({half, half}, half - 0.3f),
                    Radial({half, half}, half, RgbFromBytes(24, 36, 90), RgbFromBytes(10, 14, 40)));
        canvas.Fill(Ring({half, half}, half - 2.2f, half - 0.3f),
                    Linear({0, 0}, RgbFromBytes(140, 200, 255), {kIconSize, kIconSize}, RgbFromBytes(20, 60, 140)));
        const float zoom = 0.68f;
        // The new view is built on the caller's, so one drawing serves any icon size. With a
        // caller zoom of 2, the 2.5 units down become 5 and the ship is drawn at 1.36. The x term
        // puts the ship's middle at `half`.
        canvas.SetView({previous.zoom * zoom,
                        {previous.offset.x + (half - kShipSize / 2.0f * zoom) * previous.zoom,
                         previous.offset.y + 2.5f * previous.zoom}});
    } else {
        const float zoom = 0.8f;
        canvas.SetView({previous.zoom * zoom, previous.offset});
    }
    DrawShip(canvas, true);
    canvas.SetView(previous);
}

// Built on the first call and kept until exit, so the reference stays valid. Equal matches go to
// the earlier entry.
const Palette16& IconPalette() {
    static const Palette16 palette{{
        {0, 0, 0},
        {10, 14, 40},
        {24, 36, 90},
        {50, 80, 160},
        {130, 190, 255},
        {60, 66, 84},
        {125, 132, 150},
        {190, 196, 210},
        {250, 250, 255},
        {80, 210, 255},
        {20, 80, 130},
        {160, 36, 18},
        {240, 110, 40},
        {255, 200, 70},
        {255, 245, 200},
        {95, 120, 185},
    }};
    return palette;
}

}  // namespace artgen
