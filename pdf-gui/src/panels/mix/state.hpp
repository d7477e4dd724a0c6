#pragma once
// The Mix page: its state, its messages and its default state. Mix interleaves the pages of the
// files of its table into one destination file: turn after turn, each file in table order gives
// its pace of pages (its own page ranges, optionally last to first), until every file has run out.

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

// The destination and the output options are the DestinationOutput fields.
struct MixPanel : DestinationOutput {
  ListState<pdf_core::MixInput> list;  // the inputs, in turn order
  TablePrompt prompt;                  // the password prompt of a locked row
  pdf_core::PasswordMap passwords;     // accepted on this page, by canonical path
  RunState run;
  RunGiven latest_run;             // the destination it writes, named by its done line
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drag_hover = false;         // files are dragged over the window
  bool loading = false;            // added files are being read
  // The files the latest load that failed could not add.
  std::optional<std::string> not_added;
};

// The Mix page's own messages: the pace and reverse cells of a row.
namespace mix_message {
// The pace cell's whole new text.
struct PaceEdited {
  std::size_t row = 0;
  std::string text;
  bool operator==(const PaceEdited&) const = default;
};
// The reverse checkbox was clicked.
struct ReverseToggled {
  std::size_t row = 0;
  bool operator==(const ReverseToggled&) const = default;
};
}  // namespace mix_message

using MixMessage = std::variant<
    file_table_panel::Table, file_table_panel::AddFiles, file_table_panel::AddFromList, file_table_panel::FilesPicked,
    file_table_panel::FilesLoaded<pdf_core::MixInput>, file_table_panel::FileDropped, file_table_panel::FileHovered,
    file_table_panel::ListFilePicked, file_table_panel::RowReloaded, file_table_panel::RemoveSelected,
    file_table_panel::ClearFiles, file_table_panel::ClearSettings, file_table_panel::ClearSettingsConfirmed,
    file_table_panel::MoveUp, file_table_panel::MoveDown, mix_message::PaceEdited, mix_message::ReverseToggled,
    panel_message::DestinationEdited, panel_message::BrowseDestination, panel_message::DestinationPicked,
    panel_message::OverwriteToggled, panel_message::ToggleDestinationSection, panel_message::ToggleAdvanced,
    panel_message::OutputOptionSelected, panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<std::uint32_t>, file_table_panel::ClosePasswordPrompt>;

// The default Mix page: no rows, the ten Mix columns (titles translated when drawn), the
// destination section open and the advanced options hidden, and no run.
MixPanel mix_columns();

// The table's events as the page's messages: the pace cell's edits become PaceEdited and the
// reverse checkbox's clicks ReverseToggled; every other event stays a Table message.
MixMessage mix_table_message(ListMessage event);

// The Mix page as a member of the file-table group (panels/file_table_panel/update.hpp).
struct MixTable {
  using Panel = MixPanel;
  using Message = MixMessage;
  using Row = pdf_core::MixInput;
  static constexpr Tab tab = Tab::Mix;
  static constexpr FileTable table = FileTable::Mix;
  static constexpr std::array<float, 10> column_widths{36, 32, 192, 127, 127, 127, 127, 127, 127, 127};
  static constexpr bool moves_rows = true;
  static MixPanel defaults() { return mix_columns(); }
};

}  // namespace vintrelsheaf
