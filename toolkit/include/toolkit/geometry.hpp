// Plain geometry and colour values in logical pixels: points, vectors, sizes, rectangles,
// per-side padding, colours, per-corner radii, borders and shadows. Everything here is a
// trivially copyable value; nothing depends on a platform.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace toolkit {

// Gives layout and drawing their arithmetic on positions, boxes and colours, with y growing
// downward. Point and Vector are separate types so that the operators allow only meaningful sums:
// a point plus a vector is a point, the difference of two points is a vector, and adding two
// points does not compile. Rectangle's operations return new values and leave the original
// untouched. Nothing checks its input, so negative sizes or colour components above 1 pass
// through, and equality compares floats exactly.
inline constexpr float INFINITE = std::numeric_limits<float>::infinity();

struct Vector {
  float x = 0;
  float y = 0;
  friend constexpr Vector operator+(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector operator-(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector operator-(Vector a) { return {-a.x, -a.y}; }
  friend constexpr bool operator==(Vector, Vector) = default;
};

struct Point {
  float x = 0;
  float y = 0;
  friend constexpr Point operator+(Point p, Vector v) { return {p.x + v.x, p.y + v.y}; }
  friend constexpr Point operator-(Point p, Vector v) { return {p.x - v.x, p.y - v.y}; }
  // The vector that leads from b to a: {5, 7} - {2, 3} is {3, 4}, and adding it to b gives a
  // again.
  friend constexpr Vector operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
  float width = 0;
  float height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

// Space inside a box, one value per side.
struct Padding {
  float top = 0;
  float right = 0;
  float bottom = 0;
  float left = 0;

  constexpr Padding() = default;
  constexpr Padding(float all) : top(all), right(all), bottom(all), left(all) {}  // NOLINT
  // The vertical value comes first: Padding(4, 8) puts 4 at the top and bottom and 8 at the left
  // and right.
  constexpr Padding(float vertical, float horizontal)
      : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
  constexpr Padding(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}

  constexpr float horizontal() const { return left + right; }
  constexpr float vertical() const { return top + bottom; }
  friend constexpr bool operator==(Padding, Padding) = default;
};

struct Rectangle {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  static constexpr Rectangle from(Point p, Size s) { return {p.x, p.y, s.width, s.height}; }
  constexpr Point position() const { return {x, y}; }
  constexpr Size size() const { return {width, height}; }
  constexpr Point center() const { return {x + width / 2, y + height / 2}; }
  constexpr float right() const { return x + width; }
  constexpr float bottom() const { return y + height; }

  // Half-open on the far edges, so two adjacent rectangles never both contain a point.
  constexpr bool contains(Point p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  // Strict comparisons, so rectangles that merely touch do not intersect: one spanning x 0 to 10
  // and one starting at 10 give false.
  constexpr bool intersects(const Rectangle& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
  }
  constexpr Rectangle intersection(const Rectangle& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
    // Without this, rectangles that lie apart would get a negative width or height. Both sizes
    // become 0 even when only one axis has no overlap.
    if (r <= l || b <= t) return {l, t, 0, 0};
    return {l, t, r - l, b - t};
  }
  constexpr Rectangle translated(Vector v) const { return {x + v.x, y + v.y, width, height}; }
  constexpr Rectangle shrunk(const Padding& p) const {
    // The size stops at 0 but the position still moves by the full left and top padding: a width
    // of 10 with 6 on each side gives width 0 at x + 6.
    return {x + p.left, y + p.top, std::max(width - p.horizontal(), 0.f), std::max(height - p.vertical(), 0.f)};
  }
  // A negative amount shrinks the rectangle, but unlike shrunk it does not stop at 0.
  constexpr Rectangle expanded(float by) const { return {x - by, y - by, width + 2 * by, height + 2 * by}; }
  // The rectangle with its edges on whole physical pixels at the given scale factor.
  Rectangle snapped(float scale) const {
    // Rounds the edges, not the size, so rectangles sharing an edge value still meet after
    // snapping. At scale 1, x = 0.4 with width 1.2 has edges 0.4 and 1.6, which become 0 and 2:
    // width 2, where rounding the width alone would give 1.
    float l = std::round(x * scale), t = std::round(y * scale);
    float r = std::round((x + width) * scale), b = std::round((y + height) * scale);
    // Divides back to logical pixels, so scale must not be 0. A thin rectangle can vanish: at
    // scale 1, edges 0.1 and 0.4 both round to 0.
    return {l / scale, t / scale, (r - l) / scale, (b - t) / scale};
  }
  friend constexpr bool operator==(const Rectangle&, const Rectangle&) = default;
};

// RGBA with components from 0 to 1.
struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  static constexpr Color rgb8(int r, int g, int b) { return {r / 255.f, g / 255.f, b / 255.f, 1}; }
  // Only the colour channels run from 0 to 255; alpha is already a fraction, so half opaque is
  // 0.5, not 128.
  static constexpr Color rgba8(int r, int g, int b, float a) { return {r / 255.f, g / 255.f, b / 255.f, a}; }
  static constexpr Color transparent() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  // Replaces the alpha rather than multiplying it, so any earlier transparency is lost.
  constexpr Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
  friend constexpr bool operator==(const Color&, const Color&) = default;
};

// Corner radii, clockwise from the top-left corner.
struct Radius {
  float top_left = 0;
  float top_right = 0;
  float bottom_right = 0;
  float bottom_left = 0;

  constexpr Radius() = default;
  constexpr Radius(float all) : top_left(all), top_right(all), bottom_right(all), bottom_left(all) {}  // NOLINT
  // Clockwise order puts bottom right before bottom left.
  constexpr Radius(float tl, float tr, float br, float bl)
      : top_left(tl), top_right(tr), bottom_right(br), bottom_left(bl) {}
  friend constexpr bool operator==(const Radius&, const Radius&) = default;
};

// A border drawn inside the bounds of a quad.
struct Border {
  // With a transparent colour and zero width, a default border shows nothing.
  Color color = Color::transparent();
  float width = 0;
  Radius radius{};
  friend constexpr bool operator==(const Border&, const Border&) = default;
};

struct Shadow {
  Color color = Color::transparent();
  Vector offset{};
  float blur_radius = 0;
  friend constexpr bool operator==(const Shadow&, const Shadow&) = default;
};

}  // namespace toolkit
