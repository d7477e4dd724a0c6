#pragma once
// The Merge page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/file_table_panel/tool.hpp"
#include "panels/merge/state.hpp"
#include "panels/merge/update.hpp"
#include "panels/merge/view.hpp"

namespace vintrelsheaf {

struct MergeTool : file_table_panel::FileTableTool<MergeTable> {
  static toolkit::Task<MergeMessage> update(MergePanel& panel, MergeMessage message) {
    return merge_update(panel, std::move(message));
  }
  static toolkit::Element<MergeMessage> view(const MergePanel& panel) { return merge_view(panel); }
};

}  // namespace vintrelsheaf
