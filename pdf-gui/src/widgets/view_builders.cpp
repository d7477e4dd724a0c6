#include "widgets/view_builders.hpp"

#include "main/embedded_assets.hpp"

namespace vintrelsheaf {

// One handle each for the life of the program, so the renderer's caches keep their rasters.
const toolkit::SvgHandle& chevron_down_svg() {
  static const toolkit::SvgHandle handle =
      toolkit::SvgHandle::from_memory(embedded_asset("chevron_down.svg"));
  return handle;
}

const toolkit::SvgHandle& chevron_right_svg() {
  static const toolkit::SvgHandle handle =
      toolkit::SvgHandle::from_memory(embedded_asset("chevron_right.svg"));
  return handle;
}

toolkit::Svg chevron_icon(bool expanded, toolkit::Color tint) {
  return toolkit::svg(expanded ? chevron_down_svg() : chevron_right_svg())
      .width(view_builders::chevron_size)
      .height(view_builders::chevron_size)
      .color(tint);
}

}  // namespace vintrelsheaf
