#include "sprites.h"

#include <cmath>
#include <vector>

namespace artgen {

namespace {

constexpr float kPi = 3.14159265f;

// Black body colours from embers to white heat; `heat` in [0, 1].
Rgb fireColour(float heat) {
    const Rgb stops[] = {{0, 0, 0}, rgb8(120, 18, 4), rgb8(235, 95, 15), rgb8(255, 200, 60), rgb8(255, 250, 225)};
    const float scaled = clamp01(heat) * 4;
    const int index = std::min(3, static_cast<int>(scaled));
    return mix(stops[index], stops[index + 1], scaled - static_cast<float>(index));
}

// A jet of flame pouring downwards from `base`, flickering with noise.
void drawFlame(Canvas& canvas, Point base, float halfWidth, float length, uint32_t seed) {
    const Box area{base.x - halfWidth * 1.6f, base.y - 1, base.x + halfWidth * 1.6f, base.y + length};
    canvas.fill(rect(area),
                [=](Point p) {
                    const float along = clamp01((p.y - base.y) / length);
                    const float width = halfWidth * (1.1f - 0.9f * along) * (0.6f + 0.4f * std::sqrt(along * 6 + 0.2f));
                    const float across = std::fabs(p.x - base.x) / width;
                    const float flicker = fractalNoise({p.x * 0.5f, p.y * 0.35f}, 3, seed) - 0.5f;
                    const float heat = (1 - across) * 1.15f - along * 0.85f + flicker * 0.5f;
                    return fireColour(heat);
                },
                1, Blend::Add);
    canvas.glow({base.x, base.y + length * 0.25f}, halfWidth * 2.6f, rgb8(255, 120, 30), 0.35f);
}

// Symbols on power-ups get a soft drop shadow so they stand off the glass.
void drawRaised(Canvas& canvas, const Shape& shape, const Paint& paint) {
    canvas.fill(translated(shape, 0.7f, 0.9f), solid(rgb8(10, 10, 16)), 0.6f);
    canvas.fill(shape, paint);
}

void drawPowerUpCapsule(Canvas& canvas, Rgb light, Rgb dark) {
    const float s = kPowerUpSize;
    canvas.fill(roundedRect({0.5f, 0.5f, s - 0.5f, s - 0.5f}, 9),
                linear({0, 0}, rgb8(235, 238, 245), {s, s}, rgb8(70, 74, 88)));
    const Shape glass = roundedRect({2.5f, 2.5f, s - 2.5f, s - 2.5f}, 7);
    canvas.fill(glass, radial({10, 8}, 27, light, dark));
    canvas.fill(intersect(glass, ellipse({s / 2, 5}, 12, 6.5f)), linear({0, 0}, {1, 1, 1}, {0, 11}, light), 0.35f);
    canvas.fill(intersect(glass, ellipse({s / 2, s}, 11, 4.5f)), solid(light), 0.35f, Blend::Add);
}

void drawBombSymbol(Canvas& canvas) {
    const Point centre{15, 18.5f};
    drawRaised(canvas, circle(centre, 7.5f), radial({12.5f, 15.5f}, 11, rgb8(125, 130, 148), rgb8(24, 24, 32)));
    canvas.fill(roundedRect({12.3f, 9.3f, 17.7f, 12.6f}, 1),
                linear({12, 0}, rgb8(210, 212, 220), {18, 0}, rgb8(80, 82, 92)));
    canvas.fill(circle({12.6f, 15.6f}, 1.7f), solid({1, 1, 1}), 0.75f);
    canvas.fill(capsule({15, 9.8f}, {18, 6.8f}, 0.75f), solid(rgb8(200, 170, 120)));
    canvas.fill(capsule({18, 6.8f}, {21, 6.2f}, 0.75f), solid(rgb8(200, 170, 120)));
    const Point spark{21.6f, 5.8f};
    canvas.glow(spark, 6, rgb8(255, 170, 40), 0.9f);
    for (int ray = 0; ray < 6; ++ray) {
        const float angle = static_cast<float>(ray) * kPi / 3 + 0.3f;
        const Point tip{spark.x + 3.8f * std::cos(angle), spark.y + 3.8f * std::sin(angle)};
        canvas.fill(capsule(spark, tip, 0.45f), falloff(spark, 4, rgb8(255, 240, 160), 1.6f), 1, Blend::Add);
    }
    canvas.glow(spark, 2, {1, 1, 1}, 1);
}

void drawExtraGunsSymbol(Canvas& canvas) {
    const Point hub{16, 27};
    const Paint metal = linear({8, 4}, {1, 1, 1}, {24, 28}, rgb8(255, 230, 120));
    for (float degrees : {-34.0f, 0.0f, 34.0f}) {
        const float angle = degrees * kPi / 180;
        const Point dir{std::sin(angle), -std::cos(angle)};
        const Point perp{-dir.y, dir.x};
        const float length = degrees == 0 ? 15 : 12.5f;
        const Point tip{hub.x + dir.x * length, hub.y + dir.y * length};
        drawRaised(canvas, capsule({hub.x + dir.x * 2, hub.y + dir.y * 2}, tip, 1.4f), metal);
        drawRaised(canvas,
                   polygon({{tip.x + dir.x * 4.5f, tip.y + dir.y * 4.5f},
                            {tip.x + perp.x * 3 - dir.x * 0.5f, tip.y + perp.y * 3 - dir.y * 0.5f},
                            {tip.x - perp.x * 3 - dir.x * 0.5f, tip.y - perp.y * 3 - dir.y * 0.5f}}),
                   metal);
    }
}

void drawRapidFireSymbol(Canvas& canvas) {
    const Shape bolt = polygon({{20.5f, 3.5f}, {9.5f, 17.5f}, {15.2f, 17.5f}, {11.5f, 28.5f}, {23.5f, 13.2f},
                                {17.6f, 13.2f}, {22.5f, 3.5f}});
    canvas.glow({16, 16}, 13, rgb8(255, 220, 90), 0.45f);
    drawRaised(canvas, bolt, linear({12, 4}, rgb8(255, 255, 225), {18, 28}, rgb8(255, 170, 20)));
    for (float y : {9.0f, 13.0f, 17.0f}) {
        canvas.fill(capsule({4.5f, y + 4}, {8.5f - (y - 9) * 0.25f, y + 4}, 0.55f), solid(rgb8(255, 245, 200)), 0.8f);
    }
}

}  // namespace

void drawShip(Canvas& canvas, bool enginesFiring) {
    const float axis = kShipSize / 2.0f;
    const Point nozzles[] = {{15.5f, 31.5f}, {24.5f, 31.5f}};
    if (enginesFiring) {
        for (size_t i = 0; i < 2; ++i) drawFlame(canvas, {nozzles[i].x, 33}, 2.4f, 7.5f, 11 + static_cast<uint32_t>(i));
    }

    const Shape wings = polygon(mirroredOutline(
        {{axis, 11}, {26, 14.5f}, {35, 22.5f}, {39.6f, 25.5f}, {39.6f, 31}, {33, 30.2f}, {25, 29.5f}, {axis, 29.5f}},
        axis));
    canvas.fill(wings, linear({0, 14}, rgb8(120, 150, 205), {0, 31}, rgb8(30, 42, 90)));
    for (float side : {-1.0f, 1.0f}) {
        auto x = [&](float offset) { return axis + side * offset; };
        canvas.fill(capsule({x(6.5f), 15.6f}, {x(18.5f), 26.1f}, 0.6f), solid(rgb8(200, 220, 255)), 0.8f);
        canvas.fill(polygon({{x(11), 20}, {x(14), 22.6f}, {x(14), 29.9f}, {x(11), 29.7f}}),
                    linear({0, 20}, rgb8(255, 140, 50), {0, 30}, rgb8(170, 40, 15)));
        canvas.fill(capsule({x(18.2f), 18.5f}, {x(18.2f), 29.5f}, 1.35f),
                    linear({x(17), 0}, rgb8(220, 225, 235), {x(19.5f), 0}, rgb8(80, 85, 100)));
        canvas.fill(circle({x(18.2f), 18.4f}, 0.8f), solid(rgb8(255, 230, 150)));
    }

    for (const Point& nozzle : nozzles) {
        canvas.fill(roundedRect({nozzle.x - 2.4f, 28, nozzle.x + 2.4f, 33.6f}, 1.2f),
                    linear({nozzle.x - 2.4f, 0}, rgb8(190, 195, 205), {nozzle.x + 2.4f, 0}, rgb8(45, 48, 58)));
        canvas.fill(ellipse({nozzle.x, 33}, 1.7f, 0.8f), solid(enginesFiring ? rgb8(255, 235, 170) : rgb8(120, 30, 15)));
    }

    const Shape hull = polygon(mirroredOutline(
        {{axis, 0.3f}, {22.3f, 5}, {24.2f, 12}, {25.3f, 21}, {25, 29}, {23, 32.5f}, {axis, 32.5f}}, axis));
    canvas.fill(hull, linear({15, 0}, rgb8(230, 235, 245), {25.5f, 0}, rgb8(70, 76, 96)));
    canvas.fill(intersect(hull, ellipse({17.6f, 18}, 1.6f, 12)), solid({1, 1, 1}), 0.35f);
    canvas.fill(intersect(hull, rect({0, 23.2f, kShipSize, 23.9f})), solid(rgb8(40, 44, 60)), 0.6f);
    canvas.fill(intersect(hull, rect({0, 4.5f, kShipSize, 6.6f})), solid(rgb8(200, 50, 30)), 0.85f);

    canvas.fill(ellipse({axis, 13.5f}, 3, 6), solid(rgb8(30, 34, 48)));
    canvas.fill(ellipse({axis, 13.5f}, 2.3f, 5.2f), linear({18, 9}, rgb8(170, 240, 255), {22, 19}, rgb8(10, 60, 120)));
    canvas.fill(ellipse({19.2f, 11.5f}, 0.8f, 2), solid({1, 1, 1}), 0.75f);
}

void drawSaucer(Canvas& canvas, SaucerKind kind) {
    struct Look {
        Rgb hullLight, hullDark, rim, deck, domeLight, domeDark, lampA, lampB, beam;
    };
    const Look look = kind == SaucerKind::Slow
                          ? Look{rgb8(215, 222, 232), rgb8(55, 62, 80), rgb8(80, 90, 110), rgb8(180, 190, 205),
                                 rgb8(190, 255, 210), rgb8(20, 110, 80), rgb8(120, 255, 140), rgb8(255, 230, 90),
                                 rgb8(90, 255, 160)}
                          : Look{rgb8(255, 170, 120), rgb8(110, 14, 10), rgb8(255, 120, 30), rgb8(240, 90, 60),
                                 rgb8(255, 240, 170), rgb8(170, 40, 10), rgb8(255, 250, 190), rgb8(255, 150, 40),
                                 rgb8(255, 110, 30)};
    const float cx = kSaucerWidth / 2.0f;

    if (kind == SaucerKind::Fast) {
        // It dives so quickly that it leaves a trail of heat above it.
        Rng rng(5);
        for (int i = 0; i < 9; ++i) {
            const float x = 6 + static_cast<float>(i) * 6 + rng.range(-1.2f, 1.2f);
            const float top = rng.range(0, 5);
            canvas.fill(capsule({x, top}, {x, 15}, 0.8f), linear({x, top}, {0, 0, 0}, {x, 14}, rgb8(255, 130, 40)), 1,
                        Blend::Add);
        }
    }
    canvas.fill(ellipse({cx, 25}, 12, 3.6f), radial({cx, 25}, 12, look.beam, look.beam * 0.2f), 1, Blend::Add);

    const Shape hull = ellipse({cx, 18.5f}, 29.6f, 7);
    canvas.fill(hull, linear({0, 12}, look.hullLight, {0, 25.5f}, look.hullDark));
    canvas.fill(intersect(hull, rect({0, 17.4f, kSaucerWidth, 19.6f})),
                [&](Point p) { return look.rim * (1 - 0.7f * std::fabs(p.x - cx) / cx); });
    canvas.fill(intersect(hull, ellipse({cx, 14}, 27, 4.5f)), solid({1, 1, 1}), 0.25f);
    for (int i = 0; i < 7; ++i) {
        const Point lamp{9 + static_cast<float>(i) * 7, 18.5f};
        const Rgb colour = i % 2 == 0 ? look.lampA : look.lampB;
        canvas.glow(lamp, 3.2f, colour, 0.8f);
        canvas.fill(circle(lamp, 1.15f), solid(mix(colour, {1, 1, 1}, 0.4f)));
    }
    canvas.fill(ellipse({cx, 14.6f}, 18.5f, 4), linear({0, 11}, look.deck, {0, 18.5f}, look.hullDark));

    const Shape dome = intersect(ellipse({cx, 13.5f}, 10.5f, 10.5f), rect({0, 0, kSaucerWidth, 14}));
    canvas.fill(dome, radial({cx - 3, 6}, 13, look.domeLight, look.domeDark), 0.92f);
    canvas.fill(ellipse({cx, 9.5f}, 2.4f, 3.2f), solid(look.domeDark * 0.6f), 0.8f);
    canvas.fill(circle({cx, 6.6f}, 2.1f), solid(look.domeDark * 0.6f), 0.8f);
    canvas.fill(ellipse({cx - 4.5f, 6.8f}, 2.2f, 1.3f), solid({1, 1, 1}), 0.7f);
}

void drawExplosion(Canvas& canvas) {
    const Point centre{kExplosionShownWidth / 2.0f, kExplosionShownHeight / 2.0f};
    canvas.glow(centre, 58, rgb8(255, 70, 15), 0.5f);

    // A cluster of overlapping fireballs gives a ragged, billowing outline.
    Rng rng(23);
    struct Blob {
        Point centre;
        float radius, heat;
    };
    std::vector<Blob> blobs{{centre, 38, 1}};
    for (int i = 0; i < 7; ++i) {
        const float angle = static_cast<float>(i) * 2 * kPi / 7 + rng.range(-0.4f, 0.4f), reach = rng.range(16, 24);
        blobs.push_back({{centre.x + std::cos(angle) * reach * 1.2f, centre.y + std::sin(angle) * reach},
                         rng.range(13, 18), 0.6f});
    }
    canvas.fill(rect({0, 0, kExplosionShownWidth, kExplosionShownHeight}),
                [&](Point p) {
                    float heat = 0;
                    for (const Blob& blob : blobs) {
                        const float dx = p.x - blob.centre.x, dy = p.y - blob.centre.y;
                        heat = std::max(heat, blob.heat * (1 - std::sqrt(dx * dx + dy * dy) / blob.radius));
                    }
                    const float churn = fractalNoise({p.x * 0.07f, p.y * 0.07f}, 5, 17) - 0.5f;
                    return fireColour((heat + churn * 0.7f * std::min(1.0f, heat * 3)) * 1.3f);
                },
                1, Blend::Add);

    for (int i = 0; i < 16; ++i) {
        const float angle = rng.range(0, 2 * kPi);
        const float inner = rng.range(22, 30), outer = inner + rng.range(12, 26);
        const Point dir{std::cos(angle), std::sin(angle)};
        const Point from{centre.x + dir.x * inner, centre.y + dir.y * inner};
        const Point to{centre.x + dir.x * outer, centre.y + dir.y * outer};
        canvas.fill(capsule(from, to, rng.range(0.9f, 1.3f)), linear(from, rgb8(120, 30, 5), to, rgb8(255, 200, 90)), 1,
                    Blend::Add);
        canvas.glow(to, 4, rgb8(255, 220, 130), 0.9f);
    }
    canvas.glow(centre, 20, rgb8(255, 250, 220), 0.9f);
}

void drawPowerUp(Canvas& canvas, PowerUp kind) {
    switch (kind) {
        case PowerUp::Bomb:
            drawPowerUpCapsule(canvas, rgb8(255, 110, 90), rgb8(110, 10, 14));
            drawBombSymbol(canvas);
            break;
        case PowerUp::ExtraGuns:
            drawPowerUpCapsule(canvas, rgb8(110, 240, 120), rgb8(8, 80, 30));
            drawExtraGunsSymbol(canvas);
            break;
        case PowerUp::RapidFire:
            drawPowerUpCapsule(canvas, rgb8(120, 170, 255), rgb8(20, 20, 120));
            drawRapidFireSymbol(canvas);
            break;
    }
}

void drawNapalm(Canvas& canvas) {
    const float axis = kNapalmWidth / 2.0f;
    canvas.glow({axis, 14}, 10, rgb8(255, 110, 20), 0.45f);
    drawFlame(canvas, {axis, 21.5f}, 4.2f, 14.5f, 3);

    const Shape fins = polygon(mirroredOutline({{axis, 14}, {14, 15}, {17, 21.5f}, {17, 23}, {13.5f, 21}, {axis, 21}}, axis));
    canvas.fill(fins, linear({3, 0}, rgb8(200, 205, 215), {17, 0}, rgb8(60, 64, 76)));
    const Shape body = capsule({axis, 6.5f}, {axis, 18}, 4);
    canvas.fill(body, linear({6, 0}, rgb8(255, 190, 110), {14, 0}, rgb8(120, 26, 8)));
    canvas.fill(intersect(body, rect({0, 10, kNapalmWidth, 11.6f})), solid(rgb8(40, 30, 30)), 0.8f);
    canvas.fill(intersect(body, rect({0, 14, kNapalmWidth, 15.6f})), solid(rgb8(255, 220, 60)), 0.9f);
    canvas.fill(intersect(body, ellipse({7.8f, 8}, 1.2f, 4)), solid({1, 1, 1}), 0.5f);

    Rng rng(9);
    for (int i = 0; i < 7; ++i) {
        const Point lick{rng.range(5, 15), rng.range(3, 19)};
        canvas.glow(lick, rng.range(1.5f, 3), rgb8(255, 170, 50), 0.6f);
    }
}

}  // namespace artgen
