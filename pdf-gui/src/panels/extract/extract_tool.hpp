#pragma once
// The Extract page as the window shell hosts it (app/tool_panels.hpp).

#include "panels/extract/state.hpp"
#include "panels/extract/update.hpp"
#include "panels/extract/view.hpp"
#include "panels/file_table_panel/tool.hpp"

namespace vintrelsheaf {

struct ExtractTool : file_table_panel::FileTableTool<ExtractTable> {
  static toolkit::Task<ExtractMessage> update(ExtractPanel& panel, ExtractMessage message) {
    return extract_update(panel, std::move(message));
  }
  static toolkit::Element<ExtractMessage> view(const ExtractPanel& panel) { return extract_view(panel); }
};

}  // namespace vintrelsheaf
