/*
 * Computes a tooltip's rectangle beside its target, centred on the other axis, with padding added
 * on both sides of the content.
 */
#include "toolkit/widgets/tooltip.hpp"

#include <algorithm>

namespace toolkit::tip {

Rectangle place(Position position, const Rectangle& target, Size tip, float gap, float padding, bool snap_within,
                Size window) {
  const float w = tip.width + 2 * padding;
  const float h = tip.height + 2 * padding;
  const Point c = target.center();
  float x = 0, y = 0;
  switch (position) {
    case Position::Top:
      x = c.x - w / 2;
      y = target.y - gap - h;
      break;
    case Position::Bottom:
      x = c.x - w / 2;
      y = target.bottom() + gap;
      break;
    case Position::Left:
      x = target.x - gap - w;
      y = c.y - h / 2;
      break;
    case Position::Right:
      x = target.right() + gap;
      y = c.y - h / 2;
      break;
  }
  if (snap_within) {
    // The outer max wins when the tip is larger than the window: a width of 100 in a window of 80
    // gives -20, then 0, so its start stays visible.
    x = std::max(std::min(x, window.width - w), 0.f);
    y = std::max(std::min(y, window.height - h), 0.f);
  }
  return {x, y, w, h};
}

}  // namespace toolkit::tip
