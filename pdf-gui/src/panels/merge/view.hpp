#pragma once
// The Merge page's element tree, rebuilt from its state on every frame: the file toolbar, the table
// with its total line, the merge settings, the destination with its output options, the status
// banner and the run row. Texts are translated as it is built; the column titles were translated
// with the state.

#include "panels/merge/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<MergeMessage> merge_view(const MergePanel& panel);

}  // namespace vintrelsheaf
