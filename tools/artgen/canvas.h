// A small floating-point raster with supersampled shape filling.
//
// Pictures are drawn in logical pixels (the size of the finished bitmap) on a
// storage grid `scale` times finer, then box-filtered down. Every shape is a
// plain inside test, so anti-aliasing comes from the supersampling alone and
// all shapes share one fill loop.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace artgen {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb RgbFromBytes(int r, int g, int b);
Rgb operator+(Rgb a, Rgb b);
Rgb operator*(Rgb c, float k);
Rgb Mix(Rgb a, Rgb b, float t);
float Clamp01(float v);
float Smoothstep(float edge0, float edge1, float v);

struct Point {
    float x = 0, y = 0;
};

struct Box {
    float x0, y0, x1, y1;
};

struct Shape {
    Box bounds;
    std::function<bool(Point)> contains;
};

Shape Rect(Box box);
Shape Circle(Point centre, float radius);
Shape Ellipse(Point centre, float rx, float ry);
Shape Ring(Point centre, float innerRadius, float outerRadius);
Shape Polygon(std::vector<Point> outline);
Shape RoundedRect(Box box, float radius);
// A thick line segment with round ends.
Shape Capsule(Point a, Point b, float radius);
Shape Translated(Shape shape, float dx, float dy);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);

// Outline of a left-right symmetric polygon: `rightHalf` runs from the top of
// the axis down the right side; the mirrored left side is appended.
std::vector<Point> MirroredOutline(const std::vector<Point>& rightHalf, float axisX);

using Paint = std::function<Rgb(Point)>;

Paint Solid(Rgb colour);
Paint Linear(Point from, Rgb fromColour, Point to, Rgb toColour);
Paint Radial(Point centre, float radius, Rgb inner, Rgb outer);
// Light that fades from `colour * strength` at the centre to nothing at `radius`.
Paint Falloff(Point centre, float radius, Rgb colour, float strength);

enum class Blend { Over, Add };

// Premultiplied colour plus coverage.
struct Pixel {
    float r = 0, g = 0, b = 0, a = 0;
};

// Coverage values on the storage grid, e.g. rendered text.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> values;

    float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    Mask Blurred(int radius) const;
};

// Placement of drawing code inside a canvas: logical = local * zoom + offset.
// Lets a picture's own drawing function be reused larger or smaller elsewhere.
struct View {
    float zoom = 1;
    Point offset;
};

class Canvas {
public:
    Canvas(int width, int height, int scale);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Scale() const { return scale_; }
    int StorageWidth() const { return width_ * scale_; }
    int StorageHeight() const { return height_ * scale_; }

    const View& CurrentView() const { return view_; }
    void SetView(View view) { view_ = view; }
    // Storage pixels per local unit under the current view.
    float StoragePerUnit() const { return view_.zoom * static_cast<float>(scale_); }
    Point ToStorage(Point local) const;

    void Fill(const Shape& shape, const Paint& paint, float opacity = 1, Blend blend = Blend::Over);
    void Glow(Point centre, float radius, Rgb colour, float strength = 1);
    // Places a mask with its top-left at storage pixel (x, y).
    void FillMask(const Mask& mask, int x, int y, const Paint& paint, float opacity, Blend blend);

    const Pixel& At(int x, int y) const { return pixels_[static_cast<size_t>(y) * StorageWidth() + x]; }
    // Box-filters to the given size; each dimension must divide the storage size.
    Canvas Downsampled(int width, int height) const;

private:
    Point ToLocal(float storageX, float storageY) const;
    void BlendPixel(Pixel& pixel, Rgb colour, float coverage, Blend blend) const;

    int width_, height_, scale_;
    View view_;
    std::vector<Pixel> pixels_;
};

// Deterministic pseudo-random numbers (splitmix64), so every run draws the same picture.
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    float Uniform();  // [0, 1)
    float Range(float low, float high) { return low + (high - low) * Uniform(); }

private:
    uint64_t state_;
};

// Smooth value noise in [0, 1] and its fractal sum, for clouds, fire and planet bands.
float ValueNoise(Point p, uint32_t seed);
float FractalNoise(Point p, int octaves, uint32_t seed);

}  // namespace artgen
