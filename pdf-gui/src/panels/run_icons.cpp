#include "panels/run_icons.hpp"

#include "main/embedded_assets.hpp"

namespace vintrelsheaf {

// One handle each for the life of the program, so the renderer's caches keep their rasters.
const toolkit::SvgHandle& run_icon() {
  static const toolkit::SvgHandle icon = toolkit::SvgHandle::from_memory(embedded_asset("run.svg"));
  return icon;
}

const toolkit::SvgHandle& cancel_icon() {
  static const toolkit::SvgHandle icon =
      toolkit::SvgHandle::from_memory(embedded_asset("cancel.svg"));
  return icon;
}

}  // namespace vintrelsheaf
