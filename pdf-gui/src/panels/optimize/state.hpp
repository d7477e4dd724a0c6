#pragma once
// The Optimize page: its state, its messages and its default state. Optimize rewrites every file
// of its table smaller into one output folder, "<name>_optimized.pdf" for each, with lossless
// steps, image recompression at one of five qualities and the removal of annotations, form
// fields and attachments. The run speaks through per-file progress events; each file's result
// goes to the file it was started for.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/base/types.hpp"
#include "panels/file_table_panel/columns.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/optimize/row.hpp"
#include "panels/panel_messages.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// One file's result in a run, in the order the results arrived.
struct OptimizeFileOutcome {
  std::optional<std::uint64_t> optimized_size;  // the output's size; none when unread or failed
  std::optional<std::string> error;             // the core's text, exactly when the file failed
  std::uint64_t original_size = 0;              // the input's size as its row knew it at Run
  std::string name;                             // the file name the core's event gave
  bool operator==(const OptimizeFileOutcome&) const = default;
};

// One job of the run in progress, in job order, as it stood when Run was pressed: the file it
// optimizes (its row's canonical path), where its output goes and the input's size. A result
// finds its row by this file, wherever sorting and removals have put it since.
struct OptimizeRunFile {
  std::filesystem::path path;
  std::filesystem::path output;
  std::uint64_t original_size = 0;
  bool operator==(const OptimizeRunFile&) const = default;
};

// What the latest run was given, one job per file in job order, and the results of its files so
// far, in the order they arrived; the jobs are kept from Run to Finished, the results until the
// next Run.
struct OptimizeLatestRun {
  std::vector<OptimizeRunFile> jobs;
  std::vector<OptimizeFileOutcome> outcomes;
  bool operator==(const OptimizeLatestRun&) const = default;
};

struct OptimizePanel {
  ListState<OptimizeRow> list;      // the inputs
  TablePrompt prompt;               // the password prompt of a locked row
  pdf_core::PasswordMap passwords;  // accepted on this page, by canonical path
  std::string output_dir;           // as typed or picked
  OutputDirectoryMode output_dir_mode = OutputDirectoryMode::DocumentDirectory;
  bool overwrite = false;
  bool remove_metadata = true;
  bool remove_unused = true;
  bool compress_streams = true;
  bool rebuild_structure = true;
  bool optimize_images = true;
  bool remove_annotations = true;
  bool remove_forms = true;
  bool remove_attachments = true;
  pdf_core::ImageQuality image_quality = pdf_core::ImageQuality::Balanced;
  bool show_lossless_section = true;
  bool show_image_section = true;
  bool show_content_removal_section = true;
  bool show_output_settings = true;
  RunState run;
  OptimizeLatestRun latest_run;
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drag_hover = false;         // files are dragged over the window
  bool loading = false;            // added files are being read
  // The files the latest load that failed could not add.
  std::optional<std::string> not_added;
};

// The Optimize page's own messages.
namespace optimize_message {
struct RemoveMetadataToggled {
  bool checked = false;
  bool operator==(const RemoveMetadataToggled&) const = default;
};
struct RemoveUnusedToggled {
  bool checked = false;
  bool operator==(const RemoveUnusedToggled&) const = default;
};
struct CompressStreamsToggled {
  bool checked = false;
  bool operator==(const CompressStreamsToggled&) const = default;
};
struct RebuildStructureToggled {
  bool checked = false;
  bool operator==(const RebuildStructureToggled&) const = default;
};
struct OptimizeImagesToggled {
  bool checked = false;
  bool operator==(const OptimizeImagesToggled&) const = default;
};
struct ImageQualitySelected {
  pdf_core::ImageQuality quality = pdf_core::ImageQuality::Balanced;
  bool operator==(const ImageQualitySelected&) const = default;
};
struct RemoveAnnotationsToggled {
  bool checked = false;
  bool operator==(const RemoveAnnotationsToggled&) const = default;
};
struct RemoveFormsToggled {
  bool checked = false;
  bool operator==(const RemoveFormsToggled&) const = default;
};
struct RemoveAttachmentsToggled {
  bool checked = false;
  bool operator==(const RemoveAttachmentsToggled&) const = default;
};
struct ToggleLosslessSection {
  bool operator==(const ToggleLosslessSection&) const = default;
};
struct ToggleImageSection {
  bool operator==(const ToggleImageSection&) const = default;
};
struct ToggleContentRemovalSection {
  bool operator==(const ToggleContentRemovalSection&) const = default;
};
// One event of the run, unchanged; its Finished ends the run. With a FileDone comes the size its
// job's output has on disk, read by the run's stream off the GUI thread (none when unread).
struct WorkerEvent {
  pdf_core::ProgressEvent event;
  std::optional<std::uint64_t> output_size;
  bool operator==(const WorkerEvent&) const = default;
};
}  // namespace optimize_message

using OptimizeMessage = std::variant<
    file_table_panel::Table, file_table_panel::AddFiles, file_table_panel::AddFromList, file_table_panel::FilesPicked,
    file_table_panel::FilesLoaded<OptimizeRow>, file_table_panel::FileDropped, file_table_panel::FileHovered,
    file_table_panel::ListFilePicked, file_table_panel::RemoveSelected, file_table_panel::ClearFiles,
    file_table_panel::ClearSettings, file_table_panel::ClearSettingsConfirmed, file_table_panel::RowReloaded,
    optimize_message::RemoveMetadataToggled, optimize_message::RemoveUnusedToggled,
    optimize_message::CompressStreamsToggled, optimize_message::RebuildStructureToggled,
    optimize_message::OptimizeImagesToggled, optimize_message::ImageQualitySelected,
    optimize_message::RemoveAnnotationsToggled, optimize_message::RemoveFormsToggled,
    optimize_message::RemoveAttachmentsToggled, panel_message::OutputDirEdited, panel_message::BrowseOutputDir,
    panel_message::OutputDirPicked, panel_message::OverwriteToggled, optimize_message::ToggleLosslessSection,
    optimize_message::ToggleImageSection, optimize_message::ToggleContentRemovalSection,
    panel_message::ToggleOutputSettings, panel_message::Run, panel_message::Cancel, optimize_message::WorkerEvent,
    file_table_panel::ClosePasswordPrompt>;

// The default Optimize page: no rows, the eight Optimize columns, every switch on, Balanced
// images, the output folder following the documents, every section open, and no run.
OptimizePanel optimize_defaults();

// The Optimize page as a member of the file-table group (panels/file_table_panel/update.hpp).
struct OptimizeTable {
  using Panel = OptimizePanel;
  using Message = OptimizeMessage;
  using Row = OptimizeRow;
  static constexpr Tab tab = Tab::Optimize;
  static constexpr FileTable table = FileTable::Optimize;
  static constexpr std::array<float, 8> column_widths{36, 32, 160, 125, 125, 90, 56, 120};
  static constexpr bool moves_rows = false;
  static constexpr std::string_view total_pages_key = "table.total_pages_capital";
  static OptimizePanel defaults() { return optimize_defaults(); }
  // An empty output folder that follows the documents takes the folder of the first file added,
  // and a table without a selection selects its first row.
  static void after_files_loaded(OptimizePanel& panel, const std::filesystem::path& first_loaded);
  // An empty output folder that follows the documents takes the folder of the selected (or
  // first) file.
  static void after_rows_changed(OptimizePanel& panel);
};

}  // namespace vintrelsheaf
