#pragma once
// The Insert page's element tree, rebuilt from its state on every frame: the base file's box, the
// insert settings with the insert file and the repeat texts, the destination with its output
// options, the status banner and the run row. Texts are translated as it is built.

#include "panels/insert/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<InsertMessage> insert_view(const InsertPanel& panel);

}  // namespace vintrelsheaf
