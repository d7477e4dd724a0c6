#pragma once
// The Extract page: its state, its messages and its default state. Extract copies the pages that
// one page-range text lists out of every file of its table into an output folder, one output file
// per input or one per listed range.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "app/base/types.hpp"
#include "panels/file_table_panel/columns.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/output_fields.hpp"
#include "panels/panel_messages.hpp"
#include "panels/run_given.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The output folder, the prefix and the output options are the FolderOutput fields.
struct ExtractPanel : FolderOutput {
  ListState<pdf_core::FileInfo> list;  // the inputs
  TablePrompt prompt;                  // the password prompt of a locked row
  pdf_core::PasswordMap passwords;     // accepted on this page, by canonical path
  std::string pages;                   // the page ranges of every file, as typed; blank: all pages
  bool separate_files = false;         // one output per listed range
  bool discard_bookmarks = false;
  bool show_extract_settings = true;
  RunState run;
  RunGiven latest_run;             // the number of files it extracts from, named by its done line
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drag_hover = false;         // files are dragged over the window
  bool loading = false;            // added files are being read
  // The files the latest load that failed could not add.
  std::optional<std::string> not_added;
};

// The Extract page's own messages.
namespace extract_message {
struct PagesEdited {
  std::string text;
  bool operator==(const PagesEdited&) const = default;
};
struct SeparateFilesToggled {
  bool separate = false;
  bool operator==(const SeparateFilesToggled&) const = default;
};
struct ToggleExtractSettings {
  bool operator==(const ToggleExtractSettings&) const = default;
};
}  // namespace extract_message

using ExtractMessage = std::variant<
    file_table_panel::Table, file_table_panel::AddFiles, file_table_panel::AddFromList, file_table_panel::FilesPicked,
    file_table_panel::FilesLoaded<pdf_core::FileInfo>, file_table_panel::FileDropped, file_table_panel::FileHovered,
    file_table_panel::ListFilePicked, file_table_panel::RowReloaded, file_table_panel::RemoveSelected,
    file_table_panel::ClearFiles, file_table_panel::ClearSettings, file_table_panel::ClearSettingsConfirmed,
    extract_message::PagesEdited, extract_message::SeparateFilesToggled, panel_message::OutputDirEdited,
    panel_message::BrowseOutputDir, panel_message::OutputDirPicked, panel_message::OverwriteToggled,
    panel_message::PrefixEdited, panel_message::DiscardBookmarksToggled, extract_message::ToggleExtractSettings,
    panel_message::ToggleOutputSettings, panel_message::ToggleFileNameSettings, panel_message::ToggleAdvanced,
    panel_message::OutputOptionSelected, panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<std::uint64_t>, file_table_panel::ClosePasswordPrompt>;

// The default Extract page: no rows, the six Extract columns, all pages of every file into one
// output each, prefix "Vintrelsheaf_", the output folder following the first document loaded,
// every section open but the advanced options, and no run.
ExtractPanel extract_columns();

// The Extract page as a member of the file-table group (panels/file_table_panel/update.hpp).
struct ExtractTable {
  using Panel = ExtractPanel;
  using Message = ExtractMessage;
  using Row = pdf_core::FileInfo;
  static constexpr Tab tab = Tab::Extract;
  static constexpr FileTable table = FileTable::Extract;
  static constexpr std::array<float, 6> column_widths{36, 32, 192, 72, 56, 128};
  static constexpr bool moves_rows = false;
  // A run the user cancelled keeps its cancelled line, whatever its late outcome says.
  static constexpr LateOutcome late_outcome = LateOutcome::Dropped;
  static ExtractPanel defaults() { return extract_columns(); }
  // An empty output folder that follows the documents takes the folder of the first file added.
  static void after_files_loaded(ExtractPanel& panel, const std::filesystem::path& first_loaded);
};

}  // namespace vintrelsheaf
