/*
 * Draws the focus ring outside the widget's bounds, past a gap, growing the corner radius by the
 * same distance so the curves stay parallel.
 */
#include "toolkit/focus.hpp"

namespace toolkit::focus {

void draw_ring(Renderer& renderer, const Theme& theme, const Rectangle& bounds, float radius) {
  const float out = RING_GAP + RING_WIDTH;
  renderer.fill_quad(Quad{bounds.expanded(out), Border{theme.palette().primary, RING_WIDTH, radius + out}, {}, true},
                     Color::transparent());
}

}  // namespace toolkit::focus
