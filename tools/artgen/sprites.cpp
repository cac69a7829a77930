/*
 * Paints the ship, saucers, explosion, power-ups and napalm from filled shapes and glows, in the
 * sprite's own small coordinates. Each picture is built back to front, so a later call covers an
 * earlier one and moving a call changes what shows. Flames and the explosion share FireColour,
 * which turns a heat value into a colour; it is added to the canvas, so zero heat leaves no mark.
 * Scattered details use generators with fixed seeds, so a picture comes out the same on each run.
 */
#include "sprites.h"

#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Black body colours from embers to white heat; `heat` in [0, 1].
Rgb FireColour(float heat) {
    // Five stops evenly spaced, at heats 0, 0.25, 0.5, 0.75 and 1.
    const Rgb stops[] = {{0, 0, 0},
                         RgbFromBytes(120, 18, 4),
                         RgbFromBytes(235, 95, 15),
                         RgbFromBytes(255, 200, 60),
                         RgbFromBytes(255, 250, 225)};
    const float scaled = Clamp01(heat) * 4;
    // The cap matters at heat 1, where `scaled` is 4 and `index + 1` would run past the table. A
    // heat of 0.6 scales to 2.4: stop 2, mixed 40 percent towards stop 3.
    const int index = std::min(3, static_cast<int>(scaled));
    return Mix(stops[index], stops[index + 1], scaled - static_cast<float>(index));
}

// A jet of flame pouring downwards from `base`, flickering with noise.
void DrawFlame(Canvas& canvas, Point base, float halfWidth, float length, uint32_t seed) {
    // Wider than the flame itself so that the flicker is not cut off at the sides. `length` and
    // `halfWidth` must be above zero, as both end up as divisors.
    const Box area{base.x - halfWidth * 1.6f, base.y - 1, base.x + halfWidth * 1.6f, base.y + length};
    canvas.Fill(
        Rect(area),
        [=](Point p) {
            // 0 at the base and 1 at the tip; the clamp treats the strip just above the base as
            // the base.
            const float along = Clamp01((p.y - base.y) / length);
            // The flame swells before it narrows: about 0.86 of halfWidth at the base, 0.98 a
            // quarter of the way down and 0.32 at the tip. It does not reach zero, which the next
            // line's division relies on.
            const float width = halfWidth * (1.1f - 0.9f * along) * (0.6f + 0.4f * std::sqrt(along * 6 + 0.2f));
            const float across = std::fabs(p.x - base.x) / width;
            const float flicker = FractalNoise({p.x * 0.5f, p.y * 0.35f}, 3, seed) - 0.5f;
            // Heat falls off sideways and along the jet. On the axis it goes from 1.15 at the base
            // to 0.3 at the tip before flicker, so the colour runs from near white to dark red.
            // Negative heat turns into black, which adds nothing.
            const float heat = (1 - across) * 1.15f - along * 0.85f + flicker * 0.5f;
            return FireColour(heat);
        },
        1, Blend::Add);
    canvas.Glow({base.x, base.y + length * 0.25f}, halfWidth * 2.6f, RgbFromBytes(255, 120, 30), 0.35f);
}

// Symbols on power-ups get a soft drop shadow so they stand off the glass.
void DrawRaised(Canvas& canvas, const Shape& shape, const Paint& paint) {
    // The shadow is the same shape moved right and down, and must be filled first so the symbol
    // covers most of it.
    canvas.Fill(Translated(shape, 0.7f, 0.9f), Solid(RgbFromBytes(10, 10, 16)), 0.6f);
    canvas.Fill(shape, paint);
}

// Shared body of the power-ups: a metal frame, coloured glass, a sheen at the top and a glow at
// the bottom. The symbol is drawn on it afterwards.
void DrawPowerUpCapsule(Canvas& canvas, Rgb light, Rgb dark) {
    const float s = kPowerUpSize;
    canvas.Fill(RoundedRect({0.5f, 0.5f, s - 0.5f, s - 0.5f}, 9),
                Linear({0, 0}, RgbFromBytes(235, 238, 245), {s, s}, RgbFromBytes(70, 74, 88)));
    // Inset by 2 from the frame, with a corner radius 2 smaller, so the frame has an even width
    // round the corners. The highlights are intersected with this shape to keep them off the
    // frame.
    const Shape glass = RoundedRect({2.5f, 2.5f, s - 2.5f, s - 2.5f}, 7);
    canvas.Fill(glass, Radial({10, 8}, 27, light, dark));
    canvas.Fill(Intersect(glass, Ellipse({s / 2, 5}, 12, 6.5f)), Linear({0, 0}, {1, 1, 1}, {0, 11}, light), 0.35f);
    canvas.Fill(Intersect(glass, Ellipse({s / 2, s}, 11, 4.5f)), Solid(light), 0.35f, Blend::Add);
}

// Ball, neck, highlight, then a fuse of two strokes that meet at (18, 6.8). The spark sits just
// past the fuse's end, so they have to move together.
void DrawBombSymbol(Canvas& canvas) {
    const Point centre{15, 18.5f};
    DrawRaised(canvas, Circle(centre, 7.5f),
               Radial({12.5f, 15.5f}, 11, RgbFromBytes(125, 130, 148), RgbFromBytes(24, 24, 32)));
    canvas.Fill(RoundedRect({12.3f, 9.3f, 17.7f, 12.6f}, 1),
                Linear({12, 0}, RgbFromBytes(210, 212, 220), {18, 0}, RgbFromBytes(80, 82, 92)));
    canvas.Fill(Circle({12.6f, 15.6f}, 1.7f), Solid({1, 1, 1}), 0.75f);
    canvas.Fill(Capsule({15, 9.8f}, {18, 6.8f}, 0.75f), Solid(RgbFromBytes(200, 170, 120)));
    canvas.Fill(Capsule({18, 6.8f}, {21, 6.2f}, 0.75f), Solid(RgbFromBytes(200, 170, 120)));
    const Point spark{21.6f, 5.8f};
    canvas.Glow(spark, 6, RgbFromBytes(255, 170, 40), 0.9f);
    for (int ray = 0; ray < 6; ++ray) {
        // Six rays 60 degrees apart, turned by 0.3 radians so that none lies exactly level.
        const float angle = static_cast<float>(ray) * kPi / 3 + 0.3f;
        const Point tip{spark.x + 3.8f * std::cos(angle), spark.y + 3.8f * std::sin(angle)};
        canvas.Fill(Capsule(spark, tip, 0.45f), Falloff(spark, 4, RgbFromBytes(255, 240, 160), 1.6f), 1, Blend::Add);
    }
    // Comes after the rays so that their crossing point is hidden under a white core.
    canvas.Glow(spark, 2, {1, 1, 1}, 1);
}

void DrawExtraGunsSymbol(Canvas& canvas) {
    const Point hub{16, 27};
    // One gradient in canvas coordinates for all three arrows, so they look cut from the same
    // piece.
    const Paint metal = Linear({8, 4}, {1, 1, 1}, {24, 28}, RgbFromBytes(255, 230, 120));
    for (float degrees : {-34.0f, 0.0f, 34.0f}) {
        const float angle = degrees * kPi / 180;
        // An angle of 0 points straight up, since y grows downwards, and negative angles lean
        // left. `perp` is the same direction turned a quarter, used for the width of the
        // arrowhead.
        const Point dir{std::sin(angle), -std::cos(angle)};
        const Point perp{-dir.y, dir.x};
        // The middle arrow is longer than its neighbours. Comparing with 0 is exact here because
        // the value comes straight from the list.
        const float length = degrees == 0 ? 15 : 12.5f;
        const Point tip{hub.x + dir.x * length, hub.y + dir.y * length};
        DrawRaised(canvas, Capsule({hub.x + dir.x * 2, hub.y + dir.y * 2}, tip, 1.4f), metal);
        // The head's base lies 0.5 behind the shaft's end so that no gap shows. For the middle
        // arrow the end is (16, 12), the point (16, 7.5) and the corners (19, 12.5) and (13,
        // 12.5).
        DrawRaised(canvas,
                   Polygon({{tip.x + dir.x * 4.5f, tip.y + dir.y * 4.5f},
                            {tip.x + perp.x * 3 - dir.x * 0.5f, tip.y + perp.y * 3 - dir.y * 0.5f},
                            {tip.x - perp.x * 3 - dir.x * 0.5f, tip.y - perp.y * 3 - dir.y * 0.5f}}),
                   metal);
    }
}

void DrawRapidFireSymbol(Canvas& canvas) {
    const Shape bolt = Polygon(
        {{20.5f, 3.5f}, {9.5f, 17.5f}, {15.2f, 17.5f}, {11.5f, 28.5f}, {23.5f, 13.2f}, {17.6f, 13.2f}, {22.5f, 3.5f}});
    canvas.Glow({16, 16}, 13, RgbFromBytes(255, 220, 90), 0.45f);
    DrawRaised(canvas, bolt, Linear({12, 4}, RgbFromBytes(255, 255, 225), {18, 28}, RgbFromBytes(255, 170, 20)));
    for (float y : {9.0f, 13.0f, 17.0f}) {
        // Speed lines at y 13, 17 and 21, which shrink from 4 to 3 to 2 units to follow the slant
        // of the bolt.
        canvas.Fill(Capsule({4.5f, y + 4}, {8.5f - (y - 9) * 0.25f, y + 4}, 0.55f), Solid(RgbFromBytes(255, 245, 200)),
                    0.8f);
    }
}

}  // namespace

// The flag affects just the flames and the colour inside the nozzles, so the still and the moving
// ship line up exactly. Layers run from flames and wings through nozzles and hull to the cockpit.
void DrawShip(Canvas& canvas, bool enginesFiring) {
    const float axis = kShipSize / 2.0f;
    // The flames and the nozzle housings both take their x from here, which keeps them in line.
    const Point nozzles[] = {{15.5f, 31.5f}, {24.5f, 31.5f}};
    if (enginesFiring) {
        // Flames come first so the nozzles cover their upper ends. Different seeds keep the two
        // from flickering alike.
        for (size_t i = 0; i < 2; ++i) DrawFlame(canvas, {nozzles[i].x, 33}, 2.4f, 7.5f, 11 + static_cast<uint32_t>(i));
    }

    // Just the right half is listed, starting and ending on the axis; MirroredOutline supplies the
    // left. Moving the first or last point off the axis would break the join.
    const Shape wings = Polygon(MirroredOutline(
        {{axis, 11}, {26, 14.5f}, {35, 22.5f}, {39.6f, 25.5f}, {39.6f, 31}, {33, 30.2f}, {25, 29.5f}, {axis, 29.5f}},
        axis));
    canvas.Fill(wings, Linear({0, 14}, RgbFromBytes(120, 150, 205), {0, 31}, RgbFromBytes(30, 42, 90)));
    for (float side : {-1.0f, 1.0f}) {
        // Turns a distance from the axis into an x on the current side, so wing details are
        // written once and mirrored. Gradients that use it are mirrored as well: the pods are
        // light towards the hull on both sides.
        auto x = [&](float offset) { return axis + side * offset; };
        canvas.Fill(Capsule({x(6.5f), 15.6f}, {x(18.5f), 26.1f}, 0.6f), Solid(RgbFromBytes(200, 220, 255)), 0.8f);
        canvas.Fill(Polygon({{x(11), 20}, {x(14), 22.6f}, {x(14), 29.9f}, {x(11), 29.7f}}),
                    Linear({0, 20}, RgbFromBytes(255, 140, 50), {0, 30}, RgbFromBytes(170, 40, 15)));
        canvas.Fill(Capsule({x(18.2f), 18.5f}, {x(18.2f), 29.5f}, 1.35f),
                    Linear({x(17), 0}, RgbFromBytes(220, 225, 235), {x(19.5f), 0}, RgbFromBytes(80, 85, 100)));
        canvas.Fill(Circle({x(18.2f), 18.4f}, 0.8f), Solid(RgbFromBytes(255, 230, 150)));
    }

    // Drawn between wings and hull, so the hull overlaps their inner edges and they seem to come
    // out from under it.
    for (const Point& nozzle : nozzles) {
        canvas.Fill(
            RoundedRect({nozzle.x - 2.4f, 28, nozzle.x + 2.4f, 33.6f}, 1.2f),
            Linear({nozzle.x - 2.4f, 0}, RgbFromBytes(190, 195, 205), {nozzle.x + 2.4f, 0}, RgbFromBytes(45, 48, 58)));
        canvas.Fill(Ellipse({nozzle.x, 33}, 1.7f, 0.8f),
                    Solid(enginesFiring ? RgbFromBytes(255, 235, 170) : RgbFromBytes(120, 30, 15)));
    }

    const Shape hull = Polygon(MirroredOutline(
        {{axis, 0.3f}, {22.3f, 5}, {24.2f, 12}, {25.3f, 21}, {25, 29}, {23, 32.5f}, {axis, 32.5f}}, axis));
    canvas.Fill(hull, Linear({15, 0}, RgbFromBytes(230, 235, 245), {25.5f, 0}, RgbFromBytes(70, 76, 96)));
    // The highlight and the two bands are larger than the hull or cross the whole sprite, and the
    // intersection trims them to its outline.
    canvas.Fill(Intersect(hull, Ellipse({17.6f, 18}, 1.6f, 12)), Solid({1, 1, 1}), 0.35f);
    canvas.Fill(Intersect(hull, Rect({0, 23.2f, kShipSize, 23.9f})), Solid(RgbFromBytes(40, 44, 60)), 0.6f);
    canvas.Fill(Intersect(hull, Rect({0, 4.5f, kShipSize, 6.6f})), Solid(RgbFromBytes(200, 50, 30)), 0.85f);

    // Slightly larger than the glass drawn next, so a dark frame about 0.7 units wide remains
    // around it.
    canvas.Fill(Ellipse({axis, 13.5f}, 3, 6), Solid(RgbFromBytes(30, 34, 48)));
    canvas.Fill(Ellipse({axis, 13.5f}, 2.3f, 5.2f),
                Linear({18, 9}, RgbFromBytes(170, 240, 255), {22, 19}, RgbFromBytes(10, 60, 120)));
    canvas.Fill(Ellipse({19.2f, 11.5f}, 0.8f, 2), Solid({1, 1, 1}), 0.75f);
}

// Both kinds share the same geometry and differ in colours, plus the heat trail of the fast one. A
// kind other than Slow takes the second set of colours.
void DrawSaucer(Canvas& canvas, SaucerKind kind) {
    struct Look {
        Rgb hullLight, hullDark, rim, deck, domeLight, domeDark, lampA, lampB, beam;
    };
    const Look look = kind == SaucerKind::Slow
                          ? Look{RgbFromBytes(215, 222, 232), RgbFromBytes(55, 62, 80),    RgbFromBytes(80, 90, 110),
                                 RgbFromBytes(180, 190, 205), RgbFromBytes(190, 255, 210), RgbFromBytes(20, 110, 80),
                                 RgbFromBytes(120, 255, 140), RgbFromBytes(255, 230, 90),  RgbFromBytes(90, 255, 160)}
                          : Look{RgbFromBytes(255, 170, 120), RgbFromBytes(110, 14, 10),   RgbFromBytes(255, 120, 30),
                                 RgbFromBytes(240, 90, 60),   RgbFromBytes(255, 240, 170), RgbFromBytes(170, 40, 10),
                                 RgbFromBytes(255, 250, 190), RgbFromBytes(255, 150, 40),  RgbFromBytes(255, 110, 30)};
    const float cx = kSaucerWidth / 2.0f;

    if (kind == SaucerKind::Fast) {
        // It dives so quickly that it leaves a trail of heat above it.
        Rng rng(5);
        // Nine streaks about 6 units apart, shifted at random by up to 1.2. They start from black,
        // which adds nothing, and so fade in downwards; the saucer drawn later covers the parts it
        // overlaps.
        for (int i = 0; i < 9; ++i) {
            const float x = 6 + static_cast<float>(i) * 6 + rng.Range(-1.2f, 1.2f);
            const float top = rng.Range(0, 5);
            canvas.Fill(Capsule({x, top}, {x, 15}, 0.8f),
                        Linear({x, top}, {0, 0, 0}, {x, 14}, RgbFromBytes(255, 130, 40)), 1, Blend::Add);
        }
    }
    // Filled before the hull, which hides its upper part and leaves a glow below the saucer.
    canvas.Fill(Ellipse({cx, 25}, 12, 3.6f), Radial({cx, 25}, 12, look.beam, look.beam * 0.2f), 1, Blend::Add);

    const Shape hull = Ellipse({cx, 18.5f}, 29.6f, 7);
    canvas.Fill(hull, Linear({0, 12}, look.hullLight, {0, 25.5f}, look.hullDark));
    // The band is brightest in the middle and falls to 0.3 of the rim colour at the sprite's
    // sides, which makes the hull look round.
    canvas.Fill(Intersect(hull, Rect({0, 17.4f, kSaucerWidth, 19.6f})),
                [&](Point p) { return look.rim * (1 - 0.7f * std::fabs(p.x - cx) / cx); });
    canvas.Fill(Intersect(hull, Ellipse({cx, 14}, 27, 4.5f)), Solid({1, 1, 1}), 0.25f);
    for (int i = 0; i < 7; ++i) {
        const Point lamp{9 + static_cast<float>(i) * 7, 18.5f};
        // Alternating colours over seven lamps put the same colour at both ends.
        const Rgb colour = i % 2 == 0 ? look.lampA : look.lampB;
        canvas.Glow(lamp, 3.2f, colour, 0.8f);
        canvas.Fill(Circle(lamp, 1.15f), Solid(Mix(colour, {1, 1, 1}, 0.4f)));
    }
    canvas.Fill(Ellipse({cx, 14.6f}, 18.5f, 4), Linear({0, 11}, look.deck, {0, 18.5f}, look.hullDark));

    // A circle cut flat at y 14, so the dome appears to stand on the deck. It is filled at 0.92 to
    // let a little of the deck through.
    const Shape dome = Intersect(Ellipse({cx, 13.5f}, 10.5f, 10.5f), Rect({0, 0, kSaucerWidth, 14}));
    canvas.Fill(dome, Radial({cx - 3, 6}, 13, look.domeLight, look.domeDark), 0.92f);
    // An ellipse with a circle above it, in a darkened dome colour, reads as a figure behind the
    // glass. The highlight follows last, as if on the outside.
    canvas.Fill(Ellipse({cx, 9.5f}, 2.4f, 3.2f), Solid(look.domeDark * 0.6f), 0.8f);
    canvas.Fill(Circle({cx, 6.6f}, 2.1f), Solid(look.domeDark * 0.6f), 0.8f);
    canvas.Fill(Ellipse({cx - 4.5f, 6.8f}, 2.2f, 1.3f), Solid({1, 1, 1}), 0.7f);
}

// Made of added light with no solid body, which is why it is keyed by brightness. It is drawn at
// the shown size and reduced to the file's size by the caller. The generator is used first for the
// blobs and then for the sparks, so changing the number of blobs also changes the sparks.
void DrawExplosion(Canvas& canvas) {
    const Point centre{kExplosionShownWidth / 2.0f, kExplosionShownHeight / 2.0f};
    canvas.Glow(centre, 58, RgbFromBytes(255, 70, 15), 0.5f);

    // A cluster of overlapping fireballs gives a ragged, billowing outline.
    Rng rng(23);
    struct Blob {
        Point centre;
        float radius, heat;
    };
    // One hot blob in the middle, and seven cooler ones around it that reach further sideways than
    // up or down.
    std::vector<Blob> blobs{{centre, 38, 1}};
    for (int i = 0; i < 7; ++i) {
        const float angle = static_cast<float>(i) * 2 * kPi / 7 + rng.Range(-0.4f, 0.4f), reach = rng.Range(16, 24);
        blobs.push_back(
            {{centre.x + std::cos(angle) * reach * 1.2f, centre.y + std::sin(angle) * reach}, rng.Range(13, 18), 0.6f});
    }
    canvas.Fill(
        Rect({0, 0, kExplosionShownWidth, kExplosionShownHeight}),
        [&](Point p) {
            float heat = 0;
            for (const Blob& blob : blobs) {
                const float dx = p.x - blob.centre.x, dy = p.y - blob.centre.y;
                // The hottest blob wins instead of the heats adding up, so overlaps do not burn
                // out. Heat falls evenly from the centre: the middle blob gives 1 there, 0.5 at 19
                // units and nothing beyond 38.
                heat = std::max(heat, blob.heat * (1 - std::sqrt(dx * dx + dy * dy) / blob.radius));
            }
            const float churn = FractalNoise({p.x * 0.07f, p.y * 0.07f}, 5, 17) - 0.5f;
            // The noise is weighted by the heat up to a third, so it tears the edges but puts no
            // specks outside the blobs: at heat 0 the result is 0, at 0.1 the noise counts 30
            // percent.
            return FireColour((heat + churn * 0.7f * std::min(1.0f, heat * 3)) * 1.3f);
        },
        1, Blend::Add);

    for (int i = 0; i < 16; ++i) {
        const float angle = rng.Range(0, 2 * kPi);
        // The spark starts 22 to 30 units out and runs 12 to 26 further. It brightens outwards and
        // ends in a small glow.
        const float inner = rng.Range(22, 30), outer = inner + rng.Range(12, 26);
        const Point dir{std::cos(angle), std::sin(angle)};
        const Point from{centre.x + dir.x * inner, centre.y + dir.y * inner};
        const Point to{centre.x + dir.x * outer, centre.y + dir.y * outer};
        canvas.Fill(Capsule(from, to, rng.Range(0.9f, 1.3f)),
                    Linear(from, RgbFromBytes(120, 30, 5), to, RgbFromBytes(255, 200, 90)), 1, Blend::Add);
        canvas.Glow(to, 4, RgbFromBytes(255, 220, 130), 0.9f);
    }
    // Last, so the white-hot core lies over the blobs and the sparks.
    canvas.Glow(centre, 20, RgbFromBytes(255, 250, 220), 0.9f);
}

// The capsule has to come before the symbol, or it would cover it. The glass colour tells the
// kinds apart: red, green or blue. There is no default case, so a new kind draws nothing until it
// is added here.
void DrawPowerUp(Canvas& canvas, PowerUp kind) {
    switch (kind) {
        case PowerUp::Bomb:
            DrawPowerUpCapsule(canvas, RgbFromBytes(255, 110, 90), RgbFromBytes(110, 10, 14));
            DrawBombSymbol(canvas);
            break;
        case PowerUp::ExtraGuns:
            DrawPowerUpCapsule(canvas, RgbFromBytes(110, 240, 120), RgbFromBytes(8, 80, 30));
            DrawExtraGunsSymbol(canvas);
            break;
        case PowerUp::RapidFire:
            DrawPowerUpCapsule(canvas, RgbFromBytes(120, 170, 255), RgbFromBytes(20, 20, 120));
            DrawRapidFireSymbol(canvas);
            break;
    }
}

void DrawNapalm(Canvas& canvas) {
    const float axis = kNapalmWidth / 2.0f;
    canvas.Glow({axis, 14}, 10, RgbFromBytes(255, 110, 20), 0.45f);
    // The flame starts at 21.5, inside the body that ends at 22, so its flat top is hidden once
    // the body is drawn.
    DrawFlame(canvas, {axis, 21.5f}, 4.2f, 14.5f, 3);

    // Half an outline mirrored about the axis. The body painted next covers the inner part, so the
    // fins seem attached to it.
    const Shape fins =
        Polygon(MirroredOutline({{axis, 14}, {14, 15}, {17, 21.5f}, {17, 23}, {13.5f, 21}, {axis, 21}}, axis));
    canvas.Fill(fins, Linear({3, 0}, RgbFromBytes(200, 205, 215), {17, 0}, RgbFromBytes(60, 64, 76)));
    // The radius of 4 extends past both end points, so the body covers y from 2.5 to 22. The bands
    // and the highlight are clipped to it.
    const Shape body = Capsule({axis, 6.5f}, {axis, 18}, 4);
    canvas.Fill(body, Linear({6, 0}, RgbFromBytes(255, 190, 110), {14, 0}, RgbFromBytes(120, 26, 8)));
    canvas.Fill(Intersect(body, Rect({0, 10, kNapalmWidth, 11.6f})), Solid(RgbFromBytes(40, 30, 30)), 0.8f);
    canvas.Fill(Intersect(body, Rect({0, 14, kNapalmWidth, 15.6f})), Solid(RgbFromBytes(255, 220, 60)), 0.9f);
    canvas.Fill(Intersect(body, Ellipse({7.8f, 8}, 1.2f, 4)), Solid({1, 1, 1}), 0.5f);

    Rng rng(9);
    for (int i = 0; i < 7; ++i) {
        // Small flames scattered over the finished body. Braces evaluate left to right, so x is
        // drawn before y and the fixed seed gives the same pattern each time.
        const Point lick{rng.Range(5, 15), rng.Range(3, 19)};
        canvas.Glow(lick, rng.Range(1.5f, 3), RgbFromBytes(255, 170, 50), 0.6f);
    }
}

}  // namespace artgen
