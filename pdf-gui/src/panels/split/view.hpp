#pragma once
// The Split page's element tree, rebuilt from its state on every frame: the input box, the split
// rule, the output settings with the advanced options, the file-name prefix, the status banner
// and the run row. Texts are translated as it is built.

#include "panels/split/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<SplitMessage> split_view(const SplitPanel& panel);

}  // namespace vintrelsheaf
