/*
 * Each getter hands out a reference to an embedded SVG looked up by name.
 */
#include "widgets/padlock_icons.hpp"

#include "widgets/embedded_svg.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& closed_padlock_icon() { return embedded_svg("padlock_closed.svg"); }

const toolkit::SvgHandle& open_padlock_icon() { return embedded_svg("padlock_open.svg"); }

}  // namespace vintrelsheaf
