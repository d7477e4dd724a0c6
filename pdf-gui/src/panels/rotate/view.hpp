#pragma once
// The Rotate page's element tree, rebuilt from its state on every frame: the file toolbar, the
// table with its page-range cells and its total line, the rotate settings, the output settings,
// the file names, the status banner and the run row. Texts are translated as it is built; the
// column titles were translated with the state.

#include "panels/rotate/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<RotateMessage> rotate_view(const RotatePanel& panel);

}  // namespace vintrelsheaf
