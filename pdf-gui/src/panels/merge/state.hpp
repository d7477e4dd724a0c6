#pragma once
// The Merge page: its state, its messages and its default state. Merge joins the files of its
// table, in the order the table shows them and each with its own page ranges, into one destination
// file, with the merge options of the core.

#include <array>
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

// The destination and the output options are the DestinationOutput fields.
struct MergePanel : DestinationOutput {
  ListState<pdf_core::FileInfo> list;  // the inputs, in merge order
  TablePrompt prompt;                  // the password prompt of a locked row
  pdf_core::PasswordMap passwords;     // accepted on this page, by canonical path
  bool add_blank_odd = false;
  bool add_footer = false;
  pdf_core::PagesNormalization pages_normalization = pdf_core::PagesNormalization::None;
  pdf_core::AcroFormPolicy acroforms = pdf_core::AcroFormPolicy::MergeFields;
  pdf_core::BookmarksPolicy bookmarks = pdf_core::BookmarksPolicy::Retain;
  pdf_core::TocPolicy toc = pdf_core::TocPolicy::DontGenerate;
  bool show_merge_settings = true;
  RunState run;
  RunGiven latest_run;             // the destination it writes and the number of files it merges
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drag_hover = false;         // files are dragged over the window
  bool loading = false;            // added files are being read
  // The files the latest load that failed could not add.
  std::optional<std::string> not_added;
};

// The Merge page's own messages.
namespace merge_message {
struct AddBlankOddToggled {
  bool checked = false;
  bool operator==(const AddBlankOddToggled&) const = default;
};
struct AddFooterToggled {
  bool checked = false;
  bool operator==(const AddFooterToggled&) const = default;
};
struct PagesNormalizationSelected {
  pdf_core::PagesNormalization value;
  bool operator==(const PagesNormalizationSelected&) const = default;
};
struct AcroFormsSelected {
  pdf_core::AcroFormPolicy value;
  bool operator==(const AcroFormsSelected&) const = default;
};
struct BookmarksSelected {
  pdf_core::BookmarksPolicy value;
  bool operator==(const BookmarksSelected&) const = default;
};
struct TocSelected {
  pdf_core::TocPolicy value;
  bool operator==(const TocSelected&) const = default;
};
struct ToggleMergeSettings {
  bool operator==(const ToggleMergeSettings&) const = default;
};
}  // namespace merge_message

using MergeMessage = std::variant<
    file_table_panel::Table, file_table_panel::AddFiles, file_table_panel::AddFromList, file_table_panel::FilesPicked,
    file_table_panel::FilesLoaded<pdf_core::FileInfo>, file_table_panel::FileDropped, file_table_panel::FileHovered,
    file_table_panel::ListFilePicked, file_table_panel::RowReloaded, file_table_panel::RemoveSelected,
    file_table_panel::ClearFiles, file_table_panel::ClearSettings, file_table_panel::ClearSettingsConfirmed,
    file_table_panel::MoveUp, file_table_panel::MoveDown, merge_message::AddBlankOddToggled,
    merge_message::AddFooterToggled, merge_message::PagesNormalizationSelected, merge_message::AcroFormsSelected,
    merge_message::BookmarksSelected, merge_message::TocSelected, panel_message::DestinationEdited,
    panel_message::BrowseDestination, panel_message::DestinationPicked, panel_message::OverwriteToggled,
    merge_message::ToggleMergeSettings, panel_message::ToggleDestinationSection, panel_message::ToggleAdvanced,
    panel_message::OutputOptionSelected, panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<std::uint32_t>, file_table_panel::ClosePasswordPrompt>;

// The default Merge page: no rows, the eight Merge columns (titles translated when drawn), every
// section open but the advanced options, and no run.
MergePanel merge_columns();

// The Merge page as a member of the file-table group (panels/file_table_panel/update.hpp).
struct MergeTable {
  using Panel = MergePanel;
  using Message = MergeMessage;
  using Row = pdf_core::FileInfo;
  static constexpr Tab tab = Tab::Merge;
  static constexpr FileTable table = FileTable::Merge;
  static constexpr std::array<float, 8> column_widths{36, 32, 192, 72, 56, 160, 125, 128};
  static constexpr bool moves_rows = true;
  static MergePanel defaults() { return merge_columns(); }
};

}  // namespace vintrelsheaf
