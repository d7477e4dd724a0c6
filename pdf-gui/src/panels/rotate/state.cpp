/*
 * Builds the default Rotate page and, once files have loaded, passes the first one's path to the
 * shared output-folder rule.
 */
#include "panels/rotate/state.hpp"

#include "panels/file_table_panel/member.hpp"

namespace vintrelsheaf {

RotatePanel rotate_columns() {
  RotatePanel panel;
  panel.list = file_table_panel::default_list<RotateTable>();
  return panel;
}

void RotateTable::after_files_loaded(RotatePanel& panel, const std::filesystem::path& first_loaded) {
  output_dir_follows(panel, first_loaded);
}

}  // namespace vintrelsheaf
