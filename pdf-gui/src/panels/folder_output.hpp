#pragma once
// The output of the pages that write their files into one folder under a name prefix (Split,
// Rotate, Extract): the fields they keep alike, and the step that lets a blank output folder
// follow the documents. The messages on these fields are handled in panels/output_update.hpp and
// their sections drawn in panels/panel_view.hpp, alike for every such page.

#include <filesystem>
#include <string>

#include "app/base/types.hpp"
#include "pdf_core/options.hpp"

namespace vintrelsheaf {

// A page holds these as a base, so that they stand as its own fields beside the rest of its
// state (`panel.output_dir`, `panel.prefix`, ...) and the shared output pieces reach them by name
// on every page.
struct FolderOutput {
  std::string output_dir;  // as typed or picked
  OutputDirectoryMode output_dir_mode = OutputDirectoryMode::DocumentDirectory;
  std::string prefix{default_prefix_text};
  pdf_core::Compression compression = pdf_core::Compression::Compress;
  pdf_core::PdfVersion pdf_version = pdf_core::PdfVersion::V1_5;
  bool overwrite = false;
  bool show_output_settings = true;
  bool show_file_name_settings = true;
  bool show_advanced = false;
};

// A blank output folder that follows the documents takes the folder of `document`, the first
// document loaded on the page.
void output_dir_follows(FolderOutput& output, const std::filesystem::path& document);

}  // namespace vintrelsheaf
