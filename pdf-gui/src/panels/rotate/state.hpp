#pragma once
// The Rotate page: its state, its messages and its default state. Rotate turns the chosen pages of
// every file in its table by one angle and writes one rotated copy of each into an output folder,
// named by the prefix and the input's name; each row's own page ranges further limit its pages.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

#include "app/base/types.hpp"
#include "panels/file_table_panel/columns.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/output_fields.hpp"
#include "panels/panel_messages.hpp"
#include "panels/run_given.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The output folder, the prefix and the output options are the FolderOutput fields.
struct RotatePanel : FolderOutput {
  ListState<pdf_core::FileInfo> list;  // the inputs, each with its own page ranges
  TablePrompt prompt;                  // the password prompt of a locked row
  pdf_core::PasswordMap passwords;     // accepted on this page, by canonical path
  pdf_core::RotationTarget target = pdf_core::RotationTarget::all_pages();
  pdf_core::RotationAngle angle = pdf_core::RotationAngle::Cw90;
  bool show_rotate_settings = true;
  RunState run;
  RunGiven latest_run;             // the folder it writes into and the number of files it rotates
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drag_hover = false;         // files are dragged over the window
  bool loading = false;            // added files are being read
  // The files the latest load that failed could not add.
  std::optional<std::string> not_added;
};

// The Rotate page's own messages.
namespace rotate_message {
struct TargetSelected {
  pdf_core::RotationTarget target;
  bool operator==(const TargetSelected&) const = default;
};
struct AngleSelected {
  pdf_core::RotationAngle angle = pdf_core::RotationAngle::Cw90;
  bool operator==(const AngleSelected&) const = default;
};
struct ToggleRotateSettings {
  bool operator==(const ToggleRotateSettings&) const = default;
};
}  // namespace rotate_message

using RotateMessage = std::variant<
    file_table_panel::Table, file_table_panel::AddFiles, file_table_panel::AddFromList, file_table_panel::FilesPicked,
    file_table_panel::FilesLoaded<pdf_core::FileInfo>, file_table_panel::FileDropped, file_table_panel::FileHovered,
    file_table_panel::ListFilePicked, file_table_panel::RowReloaded, file_table_panel::RemoveSelected,
    file_table_panel::ClearFiles, file_table_panel::ClearSettings, file_table_panel::ClearSettingsConfirmed,
    rotate_message::TargetSelected, rotate_message::AngleSelected, panel_message::OutputDirEdited,
    panel_message::BrowseOutputDir, panel_message::OutputDirPicked, panel_message::OverwriteToggled,
    panel_message::PrefixEdited, rotate_message::ToggleRotateSettings, panel_message::ToggleOutputSettings,
    panel_message::ToggleFileNameSettings, panel_message::ToggleAdvanced, panel_message::OutputOptionSelected,
    panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<pdf_core::BatchSummary>, file_table_panel::ClosePasswordPrompt>;

// The default Rotate page: no rows, the seven Rotate columns (titles translated when drawn), all
// pages turned 90 degrees clockwise, prefix "Vintrelsheaf_", the output folder following the first
// file added, every section open but the advanced options, and no run.
RotatePanel rotate_columns();

// The Rotate page as a member of the file-table group (panels/file_table_panel/update.hpp).
struct RotateTable {
  using Panel = RotatePanel;
  using Message = RotateMessage;
  using Row = pdf_core::FileInfo;
  static constexpr Tab tab = Tab::Rotate;
  static constexpr FileTable table = FileTable::Rotate;
  static constexpr std::array<float, 7> column_widths{36, 32, 192, 72, 56, 160, 128};
  static constexpr bool moves_rows = false;
  static RotatePanel defaults() { return rotate_columns(); }
  // A blank output folder that follows the documents takes the folder of the first file added.
  static void after_files_loaded(RotatePanel& panel, const std::filesystem::path& first_loaded);
};

}  // namespace vintrelsheaf
