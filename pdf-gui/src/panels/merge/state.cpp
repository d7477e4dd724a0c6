#include "panels/merge/state.hpp"

#include "panels/file_table_panel/update.hpp"

namespace vintrelsheaf {

MergePanel merge_columns() {
  MergePanel panel;
  panel.list = file_table_panel::default_list<MergeTable>();
  return panel;
}

void apply_merge_output_settings(MergePanel& panel, const OutputSettings& output) {
  panel.compression = output.compression;
  panel.pdf_version = output.pdf_version;
  panel.overwrite = output.overwrite;
}

}  // namespace vintrelsheaf
