// The mouse cursor as widgets see it (a position, or unavailable when it is outside the window
// or covered by an overlay) and the cursor kinds widgets may ask for.
#pragma once

#include "toolkit/geometry.hpp"

#include <cstdint>
#include <optional>

namespace toolkit {

class Cursor {
 public:
  static Cursor available(Point p) { return Cursor(p); }
  static Cursor unavailable() { return Cursor(); }

  std::optional<Point> position() const { return position_; }
  bool is_over(const Rectangle& bounds) const { return position_ && bounds.contains(*position_); }
  // The position when it is over the bounds, relative to the bounds' top-left corner.
  std::optional<Point> position_in(const Rectangle& bounds) const {
    if (!is_over(bounds)) return std::nullopt;
    return Point{position_->x - bounds.x, position_->y - bounds.y};
  }
  std::optional<Point> position_over(const Rectangle& bounds) const {
    if (!is_over(bounds)) return std::nullopt;
    return position_;
  }
  // The cursor as content moved by `v` sees it (scrolled content: v is the scroll offset).
  Cursor translated(Vector v) const { return position_ ? Cursor(*position_ + v) : Cursor(); }
  friend bool operator==(const Cursor&, const Cursor&) = default;

 private:
  Cursor() = default;
  explicit Cursor(Point p) : position_(p) {}
  std::optional<Point> position_;
};

// The cursor shape a widget asks for; None lets its parent (or the window) decide.
enum class MouseInteraction : std::uint8_t { None, Pointer, Text, ResizingHorizontally };

}  // namespace toolkit
