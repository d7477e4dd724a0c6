#pragma once
// The Mix page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/file_table_panel/tool.hpp"
#include "panels/mix/state.hpp"
#include "panels/mix/update.hpp"
#include "panels/mix/view.hpp"

namespace vintrelsheaf {

struct MixTool : file_table_panel::FileTableTool<MixTable> {
  static toolkit::Task<MixMessage> update(MixPanel& panel, MixMessage message) {
    return mix_update(panel, std::move(message));
  }
  static toolkit::Element<MixMessage> view(const MixPanel& panel) { return mix_view(panel); }
};

}  // namespace vintrelsheaf
