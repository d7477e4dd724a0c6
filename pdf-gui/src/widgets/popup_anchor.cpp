/*
 * Places a popup diagonally off its anchor, correcting each axis separately.
 */
#include "widgets/popup_anchor.hpp"

#include <algorithm>

namespace vintrelsheaf {

toolkit::Point popup_position(toolkit::Size window, const toolkit::Rectangle& anchor, toolkit::Size popup) {
  constexpr float gap = 2;
  float left = anchor.x + anchor.width + gap;
  float top = anchor.y + anchor.height + gap;
  if (left + popup.width > window.width) left = std::max(window.width - popup.width, 0.f);
  // Window height 600, anchor y 550 and height 20, popup height 100: 572 would overflow, so top
  // becomes 448.
  if (top + popup.height > window.height) top = std::max(anchor.y - popup.height - gap, 0.f);
  return {left, top};
}

}  // namespace vintrelsheaf
