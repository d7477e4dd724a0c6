// The toolkit's built-in light and dark themes: a small palette from which the widgets' default
// looks are derived. A program's own style functions override these looks per widget.
#pragma once

#include "toolkit/geometry.hpp"

namespace toolkit {

struct Palette {
  Color background;
  Color text;
  Color primary;
  Color success;
  Color danger;
};

class Theme {
 public:
  static const Theme& light();
  static const Theme& dark();

  explicit constexpr Theme(Palette palette, bool is_dark) : palette_(palette), dark_(is_dark) {}
  constexpr const Palette& palette() const { return palette_; }
  constexpr bool is_dark() const { return dark_; }

  // Derived shades used by the default looks.
  Color weak_background() const;    // controls' surfaces
  Color strong_background() const;  // rails, borders
  Color muted_text() const;         // placeholders, disabled labels

 private:
  Palette palette_;
  bool dark_;
};

// What a parent hands down to its children when they draw (the text colour they inherit).
struct InheritedStyle {
  Color text_color = Color::black();
};

// Mixes two colours: `amount` 0 gives a, 1 gives b.
constexpr Color mix(Color a, Color b, float amount) {
  return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount,
          a.a + (b.a - a.a) * amount};
}

}  // namespace toolkit
