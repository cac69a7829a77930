/*
 * Builds pictures from small functions: a Shape answers whether a point is inside, and a Paint
 * gives the colour there. Canvas::Fill walks the storage pixels under a shape's bounds, maps each
 * centre back to local coordinates, asks both functions and blends the result. Light may exceed 1
 * in storage until Downsampled clamps and averages it. Masks take a parallel path with ready-made
 * coverage, and the noise functions supply repeatable variation from a seed.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace artgen {

Rgb RgbFromBytes(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f};
}

Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// t is not limited here, so callers that need a colour between a and b clamp it first.
Rgb Mix(Rgb a, Rgb b, float t) { return a * (1 - t) + b * t; }

float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

float Smoothstep(float edge0, float edge1, float v) {
    const float t = Clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

namespace {

float Squared(float v) { return v * v; }

float DistanceToSegment(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float lengthSquared = dx * dx + dy * dy;
    // t is where p projects onto the segment, clamped so that points past an end measure to that
    // end. A segment of zero length falls back to the distance from a.
    const float t = lengthSquared > 0 ? Clamp01(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared) : 0;
    return std::sqrt(Squared(p.x - (a.x + t * dx)) + Squared(p.y - (a.y + t * dy)));
}

}  // namespace

Shape Rect(Box box) {
    return {box, [=](Point p) { return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1; }};
}

Shape Circle(Point centre, float radius) { return Ellipse(centre, radius, radius); }

Shape Ellipse(Point centre, float rx, float ry) {
    return {{centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry},
            [=](Point p) { return Squared((p.x - centre.x) / rx) + Squared((p.y - centre.y) / ry) <= 1; }};
}

// A point exactly on the inner circle counts as inside that circle, so the ring excludes it.
Shape Ring(Point centre, float innerRadius, float outerRadius) {
    return Subtract(Circle(centre, outerRadius), Circle(centre, innerRadius));
}

// The outline needs at least one point, because the bounds start from the first.
Shape Polygon(std::vector<Point> outline) {
    Box bounds{outline[0].x, outline[0].y, outline[0].x, outline[0].y};
    for (const Point& p : outline) {
        bounds = {std::min(bounds.x0, p.x), std::min(bounds.y0, p.y), std::max(bounds.x1, p.x),
                  std::max(bounds.y1, p.y)};
    }
    return {bounds, [outline = std::move(outline)](Point p) {
                bool inside = false;
                // j trails i by one and starts at the last point, so the closing edge is tested as
                // well. Each edge crossed to the right of p flips the answer, and an odd number of
                // crossings means inside.
                for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
                    const Point& a = outline[i];
                    const Point& b = outline[j];
                    // The strict comparison on both ends counts a shared corner consistently and
                    // skips horizontal edges, which also keeps b.y - a.y from being zero in the
                    // division.
                    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                        inside = !inside;
                    }
                }
                return inside;
            }};
}

Shape RoundedRect(Box box, float radius) {
    return {box, [=](Point p) {
                // dx and dy measure how far p lies into a corner's square, and are zero between
                // the corners. For a box from 0 to 10 with radius 3, (1, 1) gives 4 + 4 = 8,
                // within 9, so it is inside; (0.5, 0.5) gives 12.5 and is cut off.
                const float dx = std::max({box.x0 + radius - p.x, 0.0f, p.x - (box.x1 - radius)});
                const float dy = std::max({box.y0 + radius - p.y, 0.0f, p.y - (box.y1 - radius)});
                return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1 &&
                       dx * dx + dy * dy <= radius * radius;
            }};
}

Shape Capsule(Point a, Point b, float radius) {
    const Box bounds{std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
                     std::max(a.y, b.y) + radius};
    return {bounds, [=](Point p) { return DistanceToSegment(p, a, b) <= radius; }};
}

Shape Translated(Shape shape, float dx, float dy) {
    // This reference stays valid because only shape.contains is moved from below.
    const Box& b = shape.bounds;
    return {{b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}, [contains = std::move(shape.contains), dx, dy](Point p) {
                return contains({p.x - dx, p.y - dy});
            }};
}

// Shapes that don't overlap can give bounds with x0 beyond x1. Fill then visits few pixels or
// none, and the combined test rejects those it does visit.
Shape Intersect(Shape a, Shape b) {
    const Box bounds{std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                     std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {bounds, [a = std::move(a.contains), b = std::move(b.contains)](Point p) { return a(p) && b(p); }};
}

// Removing area can't enlarge a, so its bounds still enclose the result.
Shape Subtract(Shape a, Shape b) {
    return {a.bounds, [a = std::move(a.contains), b = std::move(b.contains)](Point p) { return a(p) && !b(p); }};
}

std::vector<Point> MirroredOutline(const std::vector<Point>& rightHalf, float axisX) {
    std::vector<Point> outline = rightHalf;
    // Walking backwards continues the loop from the bottom up the left side. With the axis at 50,
    // x 70 becomes 30; points on the axis are skipped, as they would repeat.
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it) {
        if (it->x != axisX) outline.push_back({2 * axisX - it->x, it->y});
    }
    return outline;
}

Paint Solid(Rgb colour) {
    return [=](Point) { return colour; };
}

// The two points must differ. The blend depends on the projection onto their line alone: from (0,
// 0) to (10, 0), the point (2.5, 7) gets a quarter of toColour.
Paint Linear(Point from, Rgb fromColour, Point to, Rgb toColour) {
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float lengthSquared = dx * dx + dy * dy;
    return [=](Point p) {
        return Mix(fromColour, toColour, Clamp01(((p.x - from.x) * dx + (p.y - from.y) * dy) / lengthSquared));
    };
}

Paint Radial(Point centre, float radius, Rgb inner, Rgb outer) {
    return [=](Point p) {
        return Mix(inner, outer, Clamp01(std::sqrt(Squared(p.x - centre.x) + Squared(p.y - centre.y)) / radius));
    };
}

// The fade is quadratic: halfway out, t is 0.5 and a quarter of the strength remains.
Paint Falloff(Point centre, float radius, Rgb colour, float strength) {
    return [=](Point p) {
        const float t = 1 - Clamp01(std::sqrt(Squared(p.x - centre.x) + Squared(p.y - centre.y)) / radius);
        return colour * (strength * t * t);
    };
}

Mask Mask::Blurred(int radius) const {
    // Three box passes per axis approximate a Gaussian closely enough for glows.
    Mask result = *this;
    std::vector<float> line;
    auto blurLine = [&](int count, auto&& get, auto&& set) {
        line.assign(static_cast<size_t>(count), 0.0f);
        for (int pass = 0; pass < 3; ++pass) {
            // Each pass reads from a copy, since set overwrites values that later positions still
            // need.
            for (int i = 0; i < count; ++i) line[static_cast<size_t>(i)] = get(i);
            float sum = 0;
            for (int i = -radius; i <= radius; ++i) {
                if (i >= 0 && i < count) sum += line[static_cast<size_t>(i)];
            }
            // A running sum makes the cost independent of the radius. With radius 2, position 5
            // covers 3 to 7; moving on drops 3 and adds 8. The divisor stays 5 even at the
            // borders, so positions outside the mask count as zero and glows fade there. A mask
            // needs empty margins to keep its full spread.
            for (int i = 0; i < count; ++i) {
                set(i, sum / static_cast<float>(2 * radius + 1));
                const int leaving = i - radius, entering = i + radius + 1;
                if (leaving >= 0) sum -= line[static_cast<size_t>(leaving)];
                if (entering < count) sum += line[static_cast<size_t>(entering)];
            }
        }
    };
    auto& v = result.values;
    const int w = width, h = height;
    for (int y = 0; y < h; ++y) {
        blurLine(
            w, [&](int x) { return v[static_cast<size_t>(y) * w + x]; },
            [&](int x, float value) { v[static_cast<size_t>(y) * w + x] = value; });
    }
    for (int x = 0; x < w; ++x) {
        blurLine(
            h, [&](int y) { return v[static_cast<size_t>(y) * w + x]; },
            [&](int y, float value) { v[static_cast<size_t>(y) * w + x] = value; });
    }
    return result;
}

Canvas::Canvas(int width, int height, int scale)
    : width_(width), height_(height), scale_(scale), pixels_(static_cast<size_t>(width * scale) * (height * scale)) {}

// With scale 4, zoom 2 and offset 10, local 3 becomes logical 16 and storage 64. ToLocal undoes
// these steps in reverse order and so needs a zoom other than zero.
Point Canvas::ToStorage(Point local) const {
    return {(local.x * view_.zoom + view_.offset.x) * static_cast<float>(scale_),
            (local.y * view_.zoom + view_.offset.y) * static_cast<float>(scale_)};
}

Point Canvas::ToLocal(float storageX, float storageY) const {
    return {(storageX / static_cast<float>(scale_) - view_.offset.x) / view_.zoom,
            (storageY / static_cast<float>(scale_) - view_.offset.y) / view_.zoom};
}

// Over scales the old premultiplied pixel by what the new coverage leaves. Add keeps the old
// colour and sums the light without a limit, while alpha rises towards 1 by the brightest channel:
// alpha 0.5 with light 0.4 becomes 0.7. That gives a glow on an empty canvas some coverage of its
// own.
void Canvas::BlendPixel(Pixel& pixel, Rgb colour, float coverage, Blend blend) const {
    if (blend == Blend::Over) {
        const float keep = 1 - coverage;
        pixel = {pixel.r * keep + colour.r * coverage, pixel.g * keep + colour.g * coverage,
                 pixel.b * keep + colour.b * coverage, pixel.a * keep + coverage};
    } else {
        const Rgb light = colour * coverage;
        const float brightest = Clamp01(std::max({light.r, light.g, light.b}));
        pixel = {pixel.r + light.r, pixel.g + light.g, pixel.b + light.b, pixel.a + (1 - pixel.a) * brightest};
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float opacity, Blend blend) {
    const Point topLeft = ToStorage({shape.bounds.x0, shape.bounds.y0});
    const Point bottomRight = ToStorage({shape.bounds.x1, shape.bounds.y1});
    // The bounds are rounded outwards and clipped to the storage grid, so shapes may hang over the
    // edges. This relies on a positive zoom, which keeps topLeft above and left of bottomRight.
    const int x0 = std::max(0, static_cast<int>(std::floor(topLeft.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(topLeft.y)));
    const int x1 = std::min(StorageWidth(), static_cast<int>(std::ceil(bottomRight.x)) + 1);
    const int y1 = std::min(StorageHeight(), static_cast<int>(std::ceil(bottomRight.y)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Sampling at the pixel's centre keeps shapes from shifting by half a storage pixel.
            const Point p = ToLocal(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (shape.contains(p)) {
                BlendPixel(pixels_[static_cast<size_t>(y) * StorageWidth() + x], paint(p), opacity, blend);
            }
        }
    }
}

void Canvas::Glow(Point centre, float radius, Rgb colour, float strength) {
    // Falloff reaches zero where the circle ends, so the glow has no visible rim.
    Fill(Circle(centre, radius), Falloff(centre, radius, colour, strength), 1, Blend::Add);
}

// The view doesn't move or scale the mask, whose position is in storage pixels; it affects just
// the point handed to paint.
void Canvas::FillMask(const Mask& mask, int x, int y, const Paint& paint, float opacity, Blend blend) {
    for (int my = 0; my < mask.height; ++my) {
        const int sy = y + my;
        if (sy < 0 || sy >= StorageHeight()) continue;
        for (int mx = 0; mx < mask.width; ++mx) {
            const int sx = x + mx;
            // Opacity may exceed 1 to strengthen a faint mask, and the cap keeps Over from using a
            // negative share of the old pixel.
            const float coverage = std::min(1.0f, mask.At(mx, my) * opacity);
            if (sx < 0 || sx >= StorageWidth() || coverage <= 0) continue;
            const Point p = ToLocal(static_cast<float>(sx) + 0.5f, static_cast<float>(sy) + 0.5f);
            BlendPixel(pixels_[static_cast<size_t>(sy) * StorageWidth() + sx], paint(p), coverage, blend);
        }
    }
}

Canvas Canvas::Downsampled(int width, int height) const {
    if (StorageWidth() % width != 0 || StorageHeight() % height != 0) {
        throw std::invalid_argument("downsampled size must divide the storage size");
    }
    const int fx = StorageWidth() / width, fy = StorageHeight() / height;
    // Four by four storage pixels per result pixel give a weight of 1/16. Premultiplied colours
    // can be averaged directly, without weighting by alpha.
    const float weight = 1.0f / static_cast<float>(fx * fy);
    Canvas result(width, height, 1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Pixel sum;
            for (int sy = 0; sy < fy; ++sy) {
                for (int sx = 0; sx < fx; ++sx) {
                    // Clamp before averaging so over-bright light does not bleed into its neighbours.
                    const Pixel& p = At(x * fx + sx, y * fy + sy);
                    sum.r += Clamp01(p.r);
                    sum.g += Clamp01(p.g);
                    sum.b += Clamp01(p.b);
                    sum.a += Clamp01(p.a);
                }
            }
            result.pixels_[static_cast<size_t>(y) * width + x] = {sum.r * weight, sum.g * weight, sum.b * weight,
                                                                  sum.a * weight};
        }
    }
    return result;
}

// The state moves by a fixed step and the shifts and multiplications scramble a copy. Unsigned
// wraparound is part of the method, and changing a constant changes every picture drawn from a
// seed.
uint64_t Rng::Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Keeps the top 24 bits, which a float holds exactly, so the largest result stays just below 1
// instead of rounding up to it.
float Rng::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

namespace {

// Hashes a grid corner to a value from 0 to 1 inclusive. Negative coordinates wrap to unsigned
// values in a defined way, so they work too.
float LatticeValue(int x, int y, uint32_t seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

}  // namespace

float ValueNoise(Point p, uint32_t seed) {
    // floor keeps the fraction within the cell for negative points: -0.25 lies in cell -1 at 0.75,
    // where truncation would give cell 0 and a negative fraction.
    const float fx = std::floor(p.x), fy = std::floor(p.y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // Smoothed fractions flatten the slope at cell borders, which hides the grid's creases.
    const float tx = Smoothstep(0, 1, p.x - fx), ty = Smoothstep(0, 1, p.y - fy);
    const float top = LatticeValue(ix, iy, seed) * (1 - tx) + LatticeValue(ix + 1, iy, seed) * tx;
    const float bottom = LatticeValue(ix, iy + 1, seed) * (1 - tx) + LatticeValue(ix + 1, iy + 1, seed) * tx;
    return top * (1 - ty) + bottom * ty;
}

// Needs at least one octave, or the final division is by zero. Three octaves weigh 0.5, 0.25 and
// 0.125; dividing by their total of 0.875 brings the sum back to the range 0 to 1.
float FractalNoise(Point p, int octaves, uint32_t seed) {
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(p, seed + static_cast<uint32_t>(i) * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        // Roughly doubles the frequency; the uneven factor and offsets keep the octaves' grids
        // from lining up.
        p = {p.x * 2.03f + 17.1f, p.y * 2.03f - 9.7f};
    }
    return sum / total;
}

}  // namespace artgen
