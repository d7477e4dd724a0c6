/*
 * Fetches the run button's icons by embedded file name, handing out references, not copies.
 */
#include "panels/run_icons.hpp"

#include "widgets/embedded_svg.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& run_icon() { return embedded_svg("run.svg"); }

const toolkit::SvgHandle& cancel_icon() { return embedded_svg("cancel.svg"); }

}  // namespace vintrelsheaf
