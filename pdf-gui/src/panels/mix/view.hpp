#pragma once
// The Mix page's element tree, rebuilt from its state on every frame: the file toolbar, the table
// with its pace and reverse cells and its total line, the destination with its output options, the
// status banner and the run row. Texts are translated as it is built; the column titles were
// translated with the state.

#include "panels/mix/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<MixMessage> mix_view(const MixPanel& panel);

}  // namespace vintrelsheaf
