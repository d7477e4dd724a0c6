#pragma once
// The Optimize page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/file_table_panel/tool.hpp"
#include "panels/optimize/state.hpp"
#include "panels/optimize/update.hpp"
#include "panels/optimize/view.hpp"

namespace vintrelsheaf {

struct OptimizeTool : file_table_panel::FileTableTool<OptimizeTable> {
  static toolkit::Task<OptimizeMessage> update(OptimizePanel& panel, OptimizeMessage message) {
    return optimize_update(panel, std::move(message));
  }
  static toolkit::Element<OptimizeMessage> view(const OptimizePanel& panel) { return optimize_view(panel); }
};

}  // namespace vintrelsheaf
