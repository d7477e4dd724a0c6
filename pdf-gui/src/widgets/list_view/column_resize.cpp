/*
 * Measures both rectangles back from the cell's right edge, so the strip that is drawn and the
 * wider one that takes presses stay together.
 */
#include "widgets/list_view/column_resize.hpp"

#include <cmath>

#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {

namespace {
// How far the grab zone reaches beyond the divider on either side.
constexpr float grab_margin = 5;
}  // namespace

toolkit::Rectangle divider_rect(const toolkit::Rectangle& bounds, float thickness) {
  const float right = bounds.x + bounds.width;
  return {std::floor(right - thickness), std::floor(bounds.y), thickness, bounds.height};
}

toolkit::Rectangle grab_zone(const toolkit::Rectangle& bounds, float thickness) {
  const float right = bounds.x + bounds.width;
  // With a right edge at 100 and thickness 1 the zone runs from 94 to 105, past the cell's own
  // bounds.
  return {right - thickness - grab_margin, bounds.y, thickness + 2 * grab_margin, bounds.height};
}

toolkit::Color divider_color(bool active) {
  const ThemePalette& palette = current_palette();
  return active ? palette.accent : palette.header_background;
}

}  // namespace vintrelsheaf
