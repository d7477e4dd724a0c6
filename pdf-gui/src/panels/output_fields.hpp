#pragma once
// The output fields the tool pages keep alike, as groups a page takes as bases: they stand as the
// page's own fields (`panel.destination`, `panel.output_dir`, `panel.overwrite`, ...) beside the
// rest of its state, so the shared output pieces reach them by name on every page: the messages
// on them (panels/output_update.hpp), the output defaults and the reset (panels/page_reset.hpp)
// and their sections (panels/panel_view.hpp).

#include <filesystem>
#include <string>

#include "app/base/types.hpp"
#include "pdf_core/options.hpp"

namespace vintrelsheaf {

// The choices of every page that writes its PDF files itself (all but Optimize): the output
// options behind the advanced toggle, and whether existing outputs are replaced.
struct OutputOptions {
  pdf_core::Compression compression = pdf_core::Compression::Compress;
  pdf_core::PdfVersion pdf_version = pdf_core::PdfVersion::V1_5;
  bool overwrite = false;
  bool show_advanced = false;
};

// The one file that Merge, Mix and Insert write, and its section.
struct DestinationOutput : OutputOptions {
  std::string destination;  // as typed or picked
  bool show_destination = true;
};

// The folder that Split, Rotate and Extract write into, the name prefix of their outputs, and the
// sections of both.
struct FolderOutput : OutputOptions {
  std::string output_dir;  // as typed or picked
  OutputDirectoryMode output_dir_mode = OutputDirectoryMode::DocumentDirectory;
  std::string prefix{default_prefix_text};
  bool show_output_settings = true;
  bool show_file_name_settings = true;
};

// A blank output folder that follows the documents takes the folder of `document`, the first
// document loaded on the page.
void output_dir_follows(FolderOutput& output, const std::filesystem::path& document);

}  // namespace vintrelsheaf
