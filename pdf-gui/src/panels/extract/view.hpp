#pragma once
// The Extract page's element tree, rebuilt from its state on every frame: the file toolbar, the
// table with its total line, the extract settings, the output settings with the advanced options,
// the file names, the status banner and the run row. Texts are translated as it is built.

#include "panels/extract/state.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<ExtractMessage> extract_view(const ExtractPanel& panel);

}  // namespace vintrelsheaf
