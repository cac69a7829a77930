#include "slides.h"

#include <cmath>
#include <string>

#include "sprites.h"

namespace artgen {

namespace {

struct SceneLook {
    uint32_t seed;
    Rgb skyTop, skyBottom;
    Rgb nebulaA, nebulaB;
    Point planetCentre;
    float planetRadius;
    Rgb planetLit, planetShade, atmosphere;
};

void drawSky(Canvas& canvas, const SceneLook& look) {
    canvas.fill(rect({0, 0, kSlideWidth, kSlideHeight}), [&](Point p) {
        const Rgb sky = mix(look.skyTop, look.skyBottom, p.y / kSlideHeight);
        const float cloud = fractalNoise({p.x * 0.0045f, p.y * 0.006f}, 6, look.seed);
        const float detail = fractalNoise({p.x * 0.013f + 40, p.y * 0.013f}, 4, look.seed + 7);
        const float body = smoothstep(0.42f, 0.78f, cloud);
        const float dust = smoothstep(0.55f, 0.75f, detail) * body;
        return sky + look.nebulaA * (body * 0.55f) + look.nebulaB * (body * detail * 0.6f) + sky * (-0.6f * dust);
    });
}

void drawStars(Canvas& canvas, uint32_t seed, int count) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const Point p{rng.range(0, kSlideWidth), rng.range(0, kSlideHeight)};
        const float brightness = rng.uniform();
        const Rgb tint = mix(rgb8(170, 200, 255), rgb8(255, 230, 200), rng.uniform());
        if (brightness > 0.96f) {
            canvas.glow(p, 7, tint, 0.8f);
            for (Point arm : {Point{12, 0}, Point{0, 12}}) {
                canvas.fill(capsule({p.x - arm.x, p.y - arm.y}, {p.x + arm.x, p.y + arm.y}, 0.5f),
                            falloff(p, 12, tint, 1.2f), 1, Blend::Add);
            }
            canvas.glow(p, 2, {1, 1, 1}, 1);
        } else {
            canvas.glow(p, 0.8f + 1.4f * brightness, tint, 0.25f + 0.75f * brightness * brightness);
        }
    }
}

void drawPlanet(Canvas& canvas, const SceneLook& look) {
    const Point c = look.planetCentre;
    const float radius = look.planetRadius;
    canvas.glow(c, radius * 1.25f, look.atmosphere, 0.7f);
    canvas.fill(circle(c, radius), [&](Point p) {
        const float nx = (p.x - c.x) / radius, ny = (p.y - c.y) / radius;
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        // Lit from the upper left, where the nebula glows.
        const float diffuse = std::max(0.0f, -0.62f * nx - 0.5f * ny + 0.6f * nz);
        const float warp = fractalNoise({nx * 3, ny * 3}, 3, look.seed + 3);
        const float bands = fractalNoise({nx * 1.2f + warp, ny * 9 + warp * 2}, 4, look.seed + 5);
        const Rgb surface = mix(look.planetShade, look.planetLit, bands);
        const float rim = std::pow(1 - nz, 3.0f) * (0.3f + diffuse);
        return surface * (0.04f + 0.96f * diffuse) + look.atmosphere * rim;
    });
}

void drawScene(Canvas& canvas, const SceneLook& look) {
    drawSky(canvas, look);
    drawStars(canvas, look.seed * 31 + 1, 420);
    drawPlanet(canvas, look);
}

// Draws a sprite's own picture with its top-left at `at`, `zoom` times its size.
template <typename Draw>
void place(Canvas& canvas, Point at, float zoom, Draw&& draw) {
    const View previous = canvas.view();
    canvas.setView({zoom, at});
    draw(canvas);
    canvas.setView(previous);
}

TextStyle heading(float size, Rgb top, Rgb bottom, Rgb glow, float y) {
    TextStyle style;
    style.size = size;
    style.fill = linear({0, y + size * 0.2f}, top, {0, y + size * 1.05f}, bottom);
    style.glow = glow;
    style.glowRadius = size * 0.09f;
    style.shadowOpacity = 0.8f;
    style.align = Align::Centre;
    return style;
}

TextStyle body(float size, Face face, Rgb colour) {
    TextStyle style;
    style.face = face;
    style.size = size;
    style.fill = solid(colour);
    style.shadowOpacity = 0.9f;
    return style;
}

const SceneLook kTitleScene{101,
                            rgb8(4, 6, 22),
                            rgb8(22, 10, 40),
                            rgb8(70, 30, 120),
                            rgb8(40, 110, 200),
                            {730, 600},
                            240,
                            rgb8(120, 170, 230),
                            rgb8(30, 50, 110),
                            rgb8(90, 160, 255)};

}  // namespace

void drawTitleSlide(Canvas& canvas, Typesetter& type) {
    drawScene(canvas, kTitleScene);
    place(canvas, {560, 300}, 1, [](Canvas& c) { drawSaucer(c, SaucerKind::Slow); });
    place(canvas, {470, 360}, 0.7f, [](Canvas& c) { drawSaucer(c, SaucerKind::Fast); });
    place(canvas, {150, 330}, 3, [](Canvas& c) { drawShip(c, true); });

    const float y = 60;
    type.draw(canvas, "Orvane", {400, y},
              heading(150, rgb8(245, 250, 255), rgb8(50, 110, 230), rgb8(40, 110, 255), y));
    canvas.fill(capsule({200, 250}, {600, 250}, 1.2f), falloff({400, 250}, 200, rgb8(120, 200, 255), 1.4f), 1,
                Blend::Add);
}

void drawTagline(Canvas& canvas, Typesetter& type) {
    TextStyle style;
    style.size = 20;
    style.fill = linear({0, 18}, {1, 1, 1}, {0, 38}, rgb8(120, 220, 255));
    style.glow = rgb8(30, 150, 255);
    style.glowRadius = 3;
    style.align = Align::Centre;
    type.draw(canvas, "a space shooter", {kTaglineWidth / 2.0f, 14}, style);
    canvas.fill(capsule({12, 46}, {188, 46}, 0.8f), falloff({100, 46}, 90, rgb8(120, 210, 255), 1.6f), 1, Blend::Add);
}

void drawHowToPlaySlide(Canvas& canvas, Typesetter& type) {
    drawScene(canvas, {202, rgb8(3, 4, 16), rgb8(10, 8, 26), rgb8(30, 20, 70), rgb8(20, 50, 110), {745, 560}, 75,
                       rgb8(200, 140, 100), rgb8(80, 40, 40), rgb8(255, 150, 90)});
    canvas.fill(rect({0, 0, kSlideWidth, kSlideHeight}), solid({0, 0, 0}), 0.35f);

    type.draw(canvas, "HOW TO PLAY", {400, 18}, heading(48, {1, 1, 1}, rgb8(255, 170, 60), rgb8(255, 100, 20), 18));

    const Rgb sectionColour = rgb8(255, 200, 90), textColour = rgb8(225, 232, 245);
    const TextStyle section = body(22, Face::Bold, sectionColour);
    TextStyle key = body(15, Face::Bold, rgb8(20, 26, 40));
    key.shadowOpacity = 0;
    key.align = Align::Centre;
    const TextStyle line = body(16, Face::Regular, textColour);

    type.draw(canvas, "CONTROLS", {40, 96}, section);
    const char* const controls[][2] = {
        {"MOUSE", "move the ship"},          {"LEFT BUTTON", "shoot"},
        {"RIGHT BUTTON", "launch napalm"},    {"SPACE", "set off the super bomb"},
        {"1 - 6", "change the music"},       {"ESC", "quit"},
    };
    float y = 134;
    for (const auto& control : controls) {
        canvas.fill(roundedRect({38, y - 3, 188, y + 22}, 5), solid(rgb8(10, 12, 20)), 0.7f);
        canvas.fill(roundedRect({40, y - 4, 186, y + 20}, 5),
                    linear({0, y - 4}, rgb8(240, 243, 250), {0, y + 20}, rgb8(150, 158, 175)));
        type.draw(canvas, control[0], {113, y}, key);
        type.draw(canvas, control[1], {204, y}, line);
        y += 36;
    }
    type.draw(canvas, "(if you hold one)", {204, 134 + 3 * 36 + 19}, body(13, Face::Regular, rgb8(160, 170, 190)));

    type.draw(canvas, "POWER-UPS", {410, 96}, section);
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
        place(canvas, {410, y}, 1.75f, [&](Canvas& c) { drawPowerUp(c, powerUp.kind); });
        type.draw(canvas, powerUp.name, {482, y + 5}, body(18, Face::Bold, {1, 1, 1}));
        type.draw(canvas, powerUp.effect, {482, y + 29}, body(14, Face::Regular, textColour));
        y += 74;
    }

    type.draw(canvas, "SAUCERS", {40, 378}, section);
    place(canvas, {40, 424}, 1.3f, [](Canvas& c) { drawSaucer(c, SaucerKind::Slow); });
    place(canvas, {40, 476}, 1.3f, [](Canvas& c) { drawSaucer(c, SaucerKind::Fast); });
    const char* const scoring[][2] = {
        {"+1000", "for every saucer you shoot down"},
        {"-1000", "for every saucer that reaches the bottom"},
        {"-3000", "for every frame a saucer touches you"},
    };
    y = 420;
    for (const auto& score : scoring) {
        TextStyle points = body(18, Face::Bold, score[0][0] == '+' ? rgb8(120, 255, 140) : rgb8(255, 110, 90));
        type.draw(canvas, score[0], {150, y}, points);
        type.draw(canvas, score[1], {222, y + 2}, line);
        y += 38;
    }
    // A saucer falling through the ship touches it for 11 to 24 frames.
    type.draw(canvas, "33 000 to 72 000 for a ram, and you lose all your power-ups", {222, y - 15},
              body(13, Face::Regular, rgb8(160, 170, 190)));
    TextStyle hint = heading(20, {1, 1, 1}, rgb8(150, 200, 255), rgb8(40, 100, 255), 556);
    type.draw(canvas, "Shoot them before they land!", {400, 556}, hint);
}

void drawGetReadySlide(Canvas& canvas, Typesetter& type) {
    drawScene(canvas, {303, rgb8(6, 4, 20), rgb8(30, 8, 20), rgb8(120, 40, 60), rgb8(200, 110, 40), {105, 55}, 95,
                       rgb8(230, 190, 140), rgb8(110, 60, 40), rgb8(255, 170, 100)});
    const float y = 150;
    type.draw(canvas, "GET READY", {400, y}, heading(110, rgb8(255, 250, 220), rgb8(255, 120, 20), rgb8(255, 80, 10), y));
    TextStyle subtitle = heading(24, {1, 1, 1}, rgb8(255, 210, 160), rgb8(255, 120, 40), 290);
    type.draw(canvas, "The saucers are coming. Good luck, pilot!", {400, 290}, subtitle);
    place(canvas, {340, 360}, 3, [](Canvas& c) { drawShip(c, true); });
}

}  // namespace artgen
