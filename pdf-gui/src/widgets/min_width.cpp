/*
 * Works out the content's limits and fetches its layout for the widget's forwarding methods.
 */
#include "widgets/min_width.hpp"

#include <stdexcept>

namespace vintrelsheaf::min_width {

toolkit::Limits content_limits(float width, std::optional<float> height, const toolkit::Limits& parent) {
  if (height) return toolkit::Limits({width, *height}, {width, *height});
  // A parent's minimum height of 40 is dropped here, so content 20 high can stay 20.
  return toolkit::Limits({width, 0}, {width, parent.max().height});
}

toolkit::Layout content_layout(toolkit::Layout layout) {
  if (layout.child_count() == 0) throw std::logic_error("min_width child layout");
  return layout.child(0);
}

}  // namespace vintrelsheaf::min_width
