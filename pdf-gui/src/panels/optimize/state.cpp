/*
 * Builds the page's default state and keeps the output folder in step with the table. Both table
 * hooks pass a document's path through output_dir_from, so the folder mode is read in one place.
 */
#include "panels/optimize/state.hpp"

#include <utility>

#include "panels/file_table_panel/member.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf {
namespace {

void output_dir_from(OptimizePanel& panel, const std::filesystem::path& document) {
  output_dir_from_document(panel.output_dir_mode == OutputDirectoryMode::DocumentDirectory, panel.output_dir,
                           document);
}

}  // namespace

OptimizePanel optimize_defaults() {
  OptimizePanel panel;
  panel.list = file_table_panel::default_list<OptimizeTable>();
  return panel;
}

void OptimizeTable::after_files_loaded(OptimizePanel& panel, const std::filesystem::path& first_loaded) {
  output_dir_from(panel, first_loaded);
  // An existing selection is kept, and an empty table gets none, since index 0 would name no row.
  if (!panel.list.selected && !panel.list.rows.empty()) panel.list.selected = 0;
}

void OptimizeTable::after_rows_changed(OptimizePanel& panel) {
  const std::size_t row = panel.list.selected.value_or(0);
  // Covers an empty table as well as a selection past the last row; the folder then stays as it
  // is.
  if (row < panel.list.rows.size()) output_dir_from(panel, panel.list.rows[row].info.path);
}

}  // namespace vintrelsheaf
