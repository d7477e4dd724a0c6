#pragma once
// Small builders shared by the style functions: every look the program draws is one of these
// shapes filled with palette colours.

#include <optional>

#include "toolkit/style.hpp"

namespace vintrelsheaf::look_parts {

// A border of `width` in `colour` with the same `radius` on all four corners.
inline toolkit::Border border(toolkit::Color colour, float radius, float width = 1) {
  return {colour, width, toolkit::Radius(radius)};
}

// No border line, only rounded corners (for fills such as a primary button or a progress bar).
inline toolkit::Border corners(float radius) { return {toolkit::Color::transparent(), 0, toolkit::Radius(radius)}; }

// A button face aligned to whole pixels, without a shadow.
inline toolkit::ButtonStyle button(std::optional<toolkit::Color> background, toolkit::Color text,
                                   toolkit::Border outline = {}) {
  toolkit::ButtonStyle look;
  look.background = background;
  look.text_color = text;
  look.border = outline;
  look.snap = true;
  return look;
}

// A box aligned to whole pixels. Boxes never set a text colour: texts carry their own.
inline toolkit::ContainerStyle box(std::optional<toolkit::Color> background, toolkit::Border outline = {},
                                   toolkit::Shadow shadow = {}) {
  toolkit::ContainerStyle look;
  look.background = background;
  look.border = outline;
  look.shadow = shadow;
  look.snap = true;
  return look;
}

// The soft drop shadow under cards, tooltips and menus.
inline toolkit::Shadow drop_shadow(toolkit::Color colour) { return {colour, {0, 2}, 4}; }

}  // namespace vintrelsheaf::look_parts
