/*
 * Supplies the Extract page's default table and passes the first loaded path on, so that the
 * output folder can follow it.
 */
#include "panels/extract/state.hpp"

#include "panels/file_table_panel/member.hpp"

namespace vintrelsheaf {

ExtractPanel extract_columns() {
  ExtractPanel panel;
  panel.list = file_table_panel::default_list<ExtractTable>();
  return panel;
}

void ExtractTable::after_files_loaded(ExtractPanel& panel, const std::filesystem::path& first_loaded) {
  output_dir_follows(panel, first_loaded);
}

}  // namespace vintrelsheaf
