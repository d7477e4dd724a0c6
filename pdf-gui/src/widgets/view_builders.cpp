/*
 * Picks the embedded chevron that matches a section's state and fixes its size, which leaves the
 * caller only the tint to choose; embedded_svg finds each drawing by name.
 */
#include "widgets/view_builders.hpp"

#include "widgets/embedded_svg.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& chevron_down_svg() { return embedded_svg("chevron_down.svg"); }

const toolkit::SvgHandle& chevron_right_svg() { return embedded_svg("chevron_right.svg"); }

toolkit::Svg chevron_icon(bool expanded, toolkit::Color tint) {
  return toolkit::svg(expanded ? chevron_down_svg() : chevron_right_svg())
      .width(view_builders::chevron_size)
      .height(view_builders::chevron_size)
      .color(tint);
}

}  // namespace vintrelsheaf
