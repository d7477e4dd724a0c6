#include "panels/extract/state.hpp"

#include "panels/file_table_panel/update.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf {

ExtractPanel extract_columns() {
  ExtractPanel panel;
  panel.list = file_table_panel::default_list<ExtractTable>();
  return panel;
}

void apply_output_settings(ExtractPanel& panel, const OutputSettings& output) {
  panel.compression = output.compression;
  panel.pdf_version = output.pdf_version;
  panel.overwrite = output.overwrite;
  panel.discard_bookmarks = output.discard_bookmarks;
  panel.prefix = output.default_prefix;
  panel.output_dir_mode = output.output_directory;
}

void ExtractTable::after_files_loaded(ExtractPanel& panel, const std::filesystem::path& first_loaded) {
  output_dir_from_document(panel.output_dir_mode == OutputDirectoryMode::DocumentDirectory, panel.output_dir,
                           first_loaded);
}

}  // namespace vintrelsheaf
