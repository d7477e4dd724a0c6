#pragma once
// The Optimize page's element tree, rebuilt from its state on every frame: the file toolbar, the
// table with its sizes and reductions and its total line, the lossless, image and content-removal
// switches, the output folder, the status banner with the files that failed, and the run row.
// Texts are translated as it is built.

#include "panels/optimize/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<OptimizeMessage> optimize_view(const OptimizePanel& panel);

}  // namespace vintrelsheaf
