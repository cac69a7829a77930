/*
 * Composes the full-screen slides and the tagline from a generated backdrop, sprites and text. A
 * slide fills in a SceneLook, and DrawScene paints sky, stars and planet from it, back to front.
 * Sprites are then set in through Place, which changes the canvas view for the length of one
 * drawing, and text goes on through the shared Typesetter. Noise and star positions come from
 * fixed seeds, so a slide's backdrop is repeatable. Later calls paint over earlier ones, so their
 * order is part of the picture.
 */
#include "slides.h"

#include <cmath>
#include <string>

#include "sprites.h"

namespace artgen {

namespace {

// The scenes fill this by position, so a change in the order of fields must be made in all three.
// Planet values are in slide units, and the radius is divided by, so it must not be zero.
struct SceneLook {
    uint32_t seed;
    Rgb skyTop, skyBottom;
    Rgb nebulaA, nebulaB;
    Point planetCentre;
    float planetRadius;
    Rgb planetLit, planetShade, atmosphere;
};

// The paint is worked out point by point: a vertical gradient, two nebula colours where the noise
// is high, and dark dust inside the clouds.
void DrawSky(Canvas& canvas, const SceneLook& look) {
    canvas.Fill(Rect({0, 0, kSlideWidth, kSlideHeight}), [&](Point p) {
        const Rgb sky = Mix(look.skyTop, look.skyBottom, p.y / kSlideHeight);
        // The lower frequency across than down stretches the clouds sideways, to features about
        // 222 by 167 units.
        const float cloud = FractalNoise({p.x * 0.0045f, p.y * 0.006f}, 6, look.seed);
        // The shifted position and the other seed keep this finer layer from echoing the cloud
        // layer.
        const float detail = FractalNoise({p.x * 0.013f + 40, p.y * 0.013f}, 4, look.seed + 7);
        // Noise below 0.42 leaves plain sky and above 0.78 gives full cloud; 0.6 lies halfway and
        // gives 0.5.
        const float body = Smoothstep(0.42f, 0.78f, cloud);
        const float dust = Smoothstep(0.55f, 0.75f, detail) * body;
        // Dust takes away at most 0.6 of the sky colour, so the sum cannot go negative. With full
        // body and dust and a detail of 0.75, the result is 0.4 sky, 0.55 of nebulaA and 0.45 of
        // nebulaB.
        return sky + look.nebulaA * (body * 0.55f) + look.nebulaB * (body * detail * 0.6f) + sky * (-0.6f * dust);
    });
}

// A star takes its position, brightness and tint from the generator in that order, whichever
// branch draws it. Adding or moving a draw would shift all the stars after it.
void DrawStars(Canvas& canvas, uint32_t seed, int count) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const Point p{rng.Range(0, kSlideWidth), rng.Range(0, kSlideHeight)};
        const float brightness = rng.Uniform();
        const Rgb tint = Mix(RgbFromBytes(170, 200, 255), RgbFromBytes(255, 230, 200), rng.Uniform());
        // About one star in 25, some 17 of 420, gets the large treatment: a halo, a cross of two
        // fading bars and a white core.
        if (brightness > 0.96f) {
            canvas.Glow(p, 7, tint, 0.8f);
            for (Point arm : {Point{12, 0}, Point{0, 12}}) {
                canvas.Fill(Capsule({p.x - arm.x, p.y - arm.y}, {p.x + arm.x, p.y + arm.y}, 0.5f),
                            Falloff(p, 12, tint, 1.2f), 1, Blend::Add);
            }
            canvas.Glow(p, 2, {1, 1, 1}, 1);
        } else {
            // Squaring the brightness keeps the middling stars faint: 0.5 gives a radius of 1.5
            // and a strength of 0.44.
            canvas.Glow(p, 0.8f + 1.4f * brightness, tint, 0.25f + 0.75f * brightness * brightness);
        }
    }
}

// Shades a flat disc as a ball. The halo goes first so that the disc covers its inner part and
// leaves a ring of atmosphere.
void DrawPlanet(Canvas& canvas, const SceneLook& look) {
    const Point c = look.planetCentre;
    const float radius = look.planetRadius;
    canvas.Glow(c, radius * 1.25f, look.atmosphere, 0.7f);
    canvas.Fill(Circle(c, radius), [&](Point p) {
        const float nx = (p.x - c.x) / radius, ny = (p.y - c.y) / radius;
        // Height of the unit sphere above this point: 1 in the middle, 0 at the edge. The max
        // guards the root against points sampled just outside the circle.
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // Lit from the upper left, where the nebula glows.
        const float diffuse = std::max(0.0f, -0.62f * nx - 0.5f * ny + 0.6f * nz);
        const float warp = FractalNoise({nx * 3, ny * 3}, 3, look.seed + 3);
        // Noise that changes far faster down than across gives horizontal bands, and `warp` bends
        // them so they do not run straight.
        const float bands = FractalNoise({nx * 1.2f + warp, ny * 9 + warp * 2}, 4, look.seed + 5);
        const Rgb surface = Mix(look.planetShade, look.planetLit, bands);
        // The cube keeps the rim thin: 0 at the centre, 0.125 of full weight where nz is 0.5, 1 at
        // the edge. The 0.3 leaves a faint line on the dark side as well.
        const float rim = std::pow(1 - nz, 3.0f) * (0.3f + diffuse);
        // The 0.04 keeps the night side from going fully black.
        return surface * (0.04f + 0.96f * diffuse) + look.atmosphere * rim;
    });
}

// The planet comes last to hide the stars behind it. Stars get a seed derived from the scene's,
// 3132 for scene 101.
void DrawScene(Canvas& canvas, const SceneLook& look) {
    DrawSky(canvas, look);
    DrawStars(canvas, look.seed * 31 + 1, 420);
    DrawPlanet(canvas, look);
}

// Draws a sprite's own picture with its top-left at `at`, `zoom` times its size.
template <typename Draw>
void Place(Canvas& canvas, Point at, float zoom, Draw&& draw) {
    const View previous = canvas.CurrentView();
    // This replaces the current view instead of building on it, as DrawIcon does. The old view
    // must come back afterwards, or the text that follows would be moved and scaled too.
    canvas.SetView({zoom, at});
    draw(canvas);
    canvas.SetView(previous);
}

// The fill gradient lies in canvas coordinates, not relative to the letters, so `y` must be the y
// later passed to Draw. For size 150 at y 60 it runs from 90 to 217.5.
TextStyle Heading(float size, Rgb top, Rgb bottom, Rgb glow, float y) {
    TextStyle style;
    style.size = size;
    style.fill = Linear({0, y + size * 0.2f}, top, {0, y + size * 1.05f}, bottom);
    style.glow = glow;
    style.glowRadius = size * 0.09f;
    style.shadowOpacity = 0.8f;
    style.align = Align::Centre;
    return style;
}

// Sets no alignment, so callers that need centred text change the returned copy.
TextStyle Body(float size, Face face, Rgb colour) {
    TextStyle style;
    style.face = face;
    style.size = size;
    style.fill = Solid(colour);
    style.shadowOpacity = 0.9f;
    return style;
}

// The planet's centre sits on the bottom edge and its right side passes x 800, so roughly its
// upper left part shows.
const SceneLook kTitleScene{101,
                            RgbFromBytes(4, 6, 22),
                            RgbFromBytes(22, 10, 40),
                            RgbFromBytes(70, 30, 120),
                            RgbFromBytes(40, 110, 200),
                            {730, 600},
                            240,
                            RgbFromBytes(120, 170, 230),
                            RgbFromBytes(30, 50, 110),
                            RgbFromBytes(90, 160, 255)};

}  // namespace

// The ship goes on after the saucers and the title after both, so the nearer things cover the
// farther ones.
void DrawTitleSlide(Canvas& canvas, Typesetter& type) {
    DrawScene(canvas, kTitleScene);
    Place(canvas, {560, 300}, 1, [](Canvas& c) { DrawSaucer(c, SaucerKind::Slow); });
    Place(canvas, {470, 360}, 0.7f, [](Canvas& c) { DrawSaucer(c, SaucerKind::Fast); });
    Place(canvas, {150, 330}, 3, [](Canvas& c) { DrawShip(c, true); });

    const float y = 60;
    type.Draw(canvas, "Orvane", {400, y},
              Heading(150, RgbFromBytes(245, 250, 255), RgbFromBytes(50, 110, 230), RgbFromBytes(40, 110, 255), y));
    // The falloff is centred on the line and reaches 200 units, exactly its half length, so both
    // ends fade out.
    canvas.Fill(Capsule({200, 250}, {600, 250}, 1.2f), Falloff({400, 250}, 200, RgbFromBytes(120, 200, 255), 1.4f), 1,
                Blend::Add);
}

// Paints no backdrop, unlike the slides: just glowing text and a line that fades towards its ends.
void DrawTagline(Canvas& canvas, Typesetter& type) {
    TextStyle style;
    style.size = 20;
    style.fill = Linear({0, 18}, {1, 1, 1}, {0, 38}, RgbFromBytes(120, 220, 255));
    style.glow = RgbFromBytes(30, 150, 255);
    style.glowRadius = 3;
    style.align = Align::Centre;
    type.Draw(canvas, "a space shooter", {kTaglineWidth / 2.0f, 14}, style);
    canvas.Fill(Capsule({12, 46}, {188, 46}, 0.8f), Falloff({100, 46}, 90, RgbFromBytes(120, 210, 255), 1.6f), 1,
                Blend::Add);
}

void DrawHowToPlaySlide(Canvas& canvas, Typesetter& type) {
    DrawScene(canvas, {202,
                       RgbFromBytes(3, 4, 16),
                       RgbFromBytes(10, 8, 26),
                       RgbFromBytes(30, 20, 70),
                       RgbFromBytes(20, 50, 110),
                       {745, 560},
                       75,
                       RgbFromBytes(200, 140, 100),
                       RgbFromBytes(80, 40, 40),
                       RgbFromBytes(255, 150, 90)});
    // A black veil at 35 percent dims the scene so that small text stays readable over it.
    canvas.Fill(Rect({0, 0, kSlideWidth, kSlideHeight}), Solid({0, 0, 0}), 0.35f);

    type.Draw(canvas, "HOW TO PLAY", {400, 18},
              Heading(48, {1, 1, 1}, RgbFromBytes(255, 170, 60), RgbFromBytes(255, 100, 20), 18));

    const Rgb sectionColour = RgbFromBytes(255, 200, 90), textColour = RgbFromBytes(225, 232, 245);
    const TextStyle section = Body(22, Face::Bold, sectionColour);
    TextStyle key = Body(15, Face::Bold, RgbFromBytes(20, 26, 40));
    // Key names are dark letters on a light cap, where a shadow would blur them.
    key.shadowOpacity = 0;
    key.align = Align::Centre;
    const TextStyle line = Body(16, Face::Regular, textColour);

    type.Draw(canvas, "CONTROLS", {40, 96}, section);
    const char* const controls[][2] = {
        {"MOUSE", "move the ship"},          {"LEFT BUTTON", "shoot"},      {"RIGHT BUTTON", "launch napalm"},
        {"SPACE", "set off the super bomb"}, {"1 - 6", "change the music"}, {"ESC", "quit"},
    };
    float y = 134;
    for (const auto& control : controls) {
        // The first box is slightly larger and lower, and shows as a shadow round the cap. Names
        // are centred at 113, the middle of 40 and 186.
        canvas.Fill(RoundedRect({38, y - 3, 188, y + 22}, 5), Solid(RgbFromBytes(10, 12, 20)), 0.7f);
        canvas.Fill(RoundedRect({40, y - 4, 186, y + 20}, 5),
                    Linear({0, y - 4}, RgbFromBytes(240, 243, 250), {0, y + 20}, RgbFromBytes(150, 158, 175)));
        type.Draw(canvas, control[0], {113, y}, key);
        type.Draw(canvas, control[1], {204, y}, line);
        y += 36;
    }
    // Placed under the fourth row: 134 + 3 * 36 is the SPACE row and 19 more drops below its text.
    // The 3 must follow if the rows are reordered.
    type.Draw(canvas, "(if you hold one)", {204, 134 + 3 * 36 + 19},
              Body(13, Face::Regular, RgbFromBytes(160, 170, 190)));

    type.Draw(canvas, "POWER-UPS", {410, 96}, section);
    struct PowerUpLine {
        PowerUp kind;
        const char* name;
        const char* effect;
    };
    const PowerUpLine powerUps[] = {
        {PowerUp::Bomb, "Super bomb", "clears the screen when you press Space"},
        {PowerUp::ExtraGuns, "Extra guns", "three shots at once"},
        {PowerUp::RapidFire, "Rapid fire", "shots fly three times as fast"},
    };
    y = 132;
    for (const auto& powerUp : powerUps) {
        // Place runs the lambda before it returns, so capturing the loop variable by reference is
        // fine.
        Place(canvas, {410, y}, 1.75f, [&](Canvas& c) { DrawPowerUp(c, powerUp.kind); });
        type.Draw(canvas, powerUp.name, {482, y + 5}, Body(18, Face::Bold, {1, 1, 1}));
        type.Draw(canvas, powerUp.effect, {482, y + 29}, Body(14, Face::Regular, textColour));
        y += 74;
    }

    type.Draw(canvas, "SAUCERS", {40, 378}, section);
    Place(canvas, {40, 424}, 1.3f, [](Canvas& c) { DrawSaucer(c, SaucerKind::Slow); });
    Place(canvas, {40, 476}, 1.3f, [](Canvas& c) { DrawSaucer(c, SaucerKind::Fast); });
    const char* const scoring[][2] = {
        {"+1000", "for every saucer you shoot down"},
        {"-1000", "for every saucer that reaches the bottom"},
        {"-3000", "for every frame a saucer touches you"},
    };
    y = 420;
    for (const auto& score : scoring) {
        // The first character picks the colour, green for a gain and red for a loss, so the
        // strings must keep their sign.
        TextStyle points =
            Body(18, Face::Bold, score[0][0] == '+' ? RgbFromBytes(120, 255, 140) : RgbFromBytes(255, 110, 90));
        type.Draw(canvas, score[0], {150, y}, points);
        type.Draw(canvas, score[1], {222, y + 2}, line);
        // The rows stand at 420, 458 and 496 and leave y at 534; the small note then uses y - 15 =
        // 519 to sit close under the last row.
        y += 38;
    }
    // A saucer falling through the ship touches it for 11 to 24 frames.
    type.Draw(canvas, "33 000 to 72 000 for a ram, and you lose all your power-ups", {222, y - 15},
              Body(13, Face::Regular, RgbFromBytes(160, 170, 190)));
    TextStyle hint = Heading(20, {1, 1, 1}, RgbFromBytes(150, 200, 255), RgbFromBytes(40, 100, 255), 556);
    type.Draw(canvas, "Shoot them before they land!", {400, 556}, hint);
}

// The planet spans y from -40 to 150, so the top edge cuts it, and the heading begins where it
// ends.
void DrawGetReadySlide(Canvas& canvas, Typesetter& type) {
    DrawScene(canvas, {303,
                       RgbFromBytes(6, 4, 20),
                       RgbFromBytes(30, 8, 20),
                       RgbFromBytes(120, 40, 60),
                       RgbFromBytes(200, 110, 40),
                       {105, 55},
                       95,
                       RgbFromBytes(230, 190, 140),
                       RgbFromBytes(110, 60, 40),
                       RgbFromBytes(255, 170, 100)});
    const float y = 150;
    type.Draw(canvas, "GET READY", {400, y},
              Heading(110, RgbFromBytes(255, 250, 220), RgbFromBytes(255, 120, 20), RgbFromBytes(255, 80, 10), y));
    TextStyle subtitle = Heading(24, {1, 1, 1}, RgbFromBytes(255, 210, 160), RgbFromBytes(255, 120, 40), 290);
    type.Draw(canvas, "The saucers are coming. Good luck, pilot!", {400, 290}, subtitle);
    Place(canvas, {340, 360}, 3, [](Canvas& c) { DrawShip(c, true); });
}

}  // namespace artgen
