#include "panels/extract/state.hpp"

#include "panels/file_table_panel/member.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf {

ExtractPanel extract_columns() {
  ExtractPanel panel;
  panel.list = file_table_panel::default_list<ExtractTable>();
  return panel;
}

void ExtractTable::after_files_loaded(ExtractPanel& panel, const std::filesystem::path& first_loaded) {
  output_dir_from_document(panel.output_dir_mode == OutputDirectoryMode::DocumentDirectory, panel.output_dir,
                           first_loaded);
}

}  // namespace vintrelsheaf
