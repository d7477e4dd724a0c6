#pragma once
// The drawing handle of an SVG file among the program's built-in assets.

#include <string_view>

#include "toolkit/image.hpp"

namespace vintrelsheaf {

// One handle per asset for the life of the program, so the renderer's caches keep their rasters.
// `name` is a file name in pdf-gui/assets ("run.svg"); a missing file gives an empty picture.
const toolkit::SvgHandle& embedded_svg(std::string_view name);

}  // namespace vintrelsheaf
