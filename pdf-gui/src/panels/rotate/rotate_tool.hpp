#pragma once
// The Rotate page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/file_table_panel/tool.hpp"
#include "panels/rotate/state.hpp"
#include "panels/rotate/update.hpp"
#include "panels/rotate/view.hpp"

namespace vintrelsheaf {

struct RotateTool : file_table_panel::FileTableTool<RotateTable> {
  static toolkit::Task<RotateMessage> update(RotatePanel& panel, RotateMessage message) {
    return rotate_update(panel, std::move(message));
  }
  static toolkit::Element<RotateMessage> view(const RotatePanel& panel) { return rotate_view(panel); }
};

}  // namespace vintrelsheaf
