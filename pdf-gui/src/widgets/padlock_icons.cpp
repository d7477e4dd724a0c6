#include "widgets/padlock_icons.hpp"

#include "main/embedded_assets.hpp"

namespace vintrelsheaf {

// One handle each for the life of the program, so the renderer's caches keep their rasters.
const toolkit::SvgHandle& closed_padlock_icon() {
  static const toolkit::SvgHandle icon =
      toolkit::SvgHandle::from_memory(embedded_asset("padlock_closed.svg"));
  return icon;
}

const toolkit::SvgHandle& open_padlock_icon() {
  static const toolkit::SvgHandle icon =
      toolkit::SvgHandle::from_memory(embedded_asset("padlock_open.svg"));
  return icon;
}

}  // namespace vintrelsheaf
