#pragma once
// The Split page: its state, its messages and its default state. Split cuts one PDF file into
// several files in an output directory, a new file starting after the pages its rule names.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "app/types.hpp"
#include "panels/panel_messages.hpp"
#include "panels/single_input/input.hpp"
#include "panels/single_input/messages.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The one input of the page, named where the shared input pieces ask which input is meant.
enum class SplitFile : std::uint8_t { Input };

struct SplitPanel {
  SingleInput input;
  InputPrompt<SplitFile> prompt;                                       // the password prompt of a locked input
  pdf_core::PasswordMap passwords;                                     // accepted on this page, by canonical path
  pdf_core::SplitMode split_mode = pdf_core::SplitMode::every_page();  // what Run starts from
  std::string page_numbers;                                            // as typed
  std::string every_n;                                                 // as typed
  std::string output_dir;                                              // as typed or picked
  std::string prefix{default_prefix_text};
  pdf_core::Compression compression = pdf_core::Compression::Compress;
  pdf_core::PdfVersion pdf_version = pdf_core::PdfVersion::V1_5;
  OutputDirectoryMode output_dir_mode = OutputDirectoryMode::DocumentDirectory;
  bool overwrite = false;
  bool discard_bookmarks = false;
  bool show_split_settings = true;
  bool show_output_settings = true;
  bool show_file_name_settings = true;
  bool show_advanced = false;
  RunState run;
  std::string run_output_dir;  // the folder the latest run writes into, named by its done line
  bool drop_hover = false;     // files are dragged over the window
};

// The three kinds of split rule, which are also the values of the page's three radio choices.
enum class SplitKind : std::uint8_t { SplitAfter = 0, PageNumbers = 1, EveryN = 2 };

// The Split page's own messages.
namespace split_message {
// The Select button, or Ctrl+O: the one-PDF dialog.
struct BrowseInput {
  bool operator==(const BrowseInput&) const = default;
};
struct InputPicked {
  std::optional<std::filesystem::path> path;  // none: the dialog was cancelled
  bool operator==(const InputPicked&) const = default;
};
struct InputEdited {
  std::string text;
  bool operator==(const InputEdited&) const = default;
};
struct SplitModeSelected {
  SplitKind kind = SplitKind::SplitAfter;
  bool operator==(const SplitModeSelected&) const = default;
};
struct SplitAfterSelected {
  SplitAfter value = SplitAfter::EveryPage;
  bool operator==(const SplitAfterSelected&) const = default;
};
struct PageNumbersEdited {
  std::string text;
  bool operator==(const PageNumbersEdited&) const = default;
};
struct EveryNEdited {
  std::string text;
  bool operator==(const EveryNEdited&) const = default;
};
struct OutputDirEdited {
  std::string text;
  bool operator==(const OutputDirEdited&) const = default;
};
struct BrowseOutputDir {
  bool operator==(const BrowseOutputDir&) const = default;
};
struct OutputDirPicked {
  std::optional<std::filesystem::path> path;  // none: the dialog was cancelled
  bool operator==(const OutputDirPicked&) const = default;
};
struct PrefixEdited {
  std::string text;
  bool operator==(const PrefixEdited&) const = default;
};
struct DiscardBookmarksToggled {
  bool discard = false;
  bool operator==(const DiscardBookmarksToggled&) const = default;
};
struct ToggleSplitSettings {
  bool operator==(const ToggleSplitSettings&) const = default;
};
struct ToggleOutputSettings {
  bool operator==(const ToggleOutputSettings&) const = default;
};
struct ToggleFileNameSettings {
  bool operator==(const ToggleFileNameSettings&) const = default;
};
// The closed padlock of a locked input.
struct OpenPasswordPrompt {
  bool operator==(const OpenPasswordPrompt&) const = default;
};
// The answer of a load of the input (a pick, a drop, a typed path or a password's trial).
struct DocumentLoaded {
  InputLoad load;
  bool operator==(const DocumentLoaded&) const = default;
};
}  // namespace split_message

using SplitMessage = std::variant<
    split_message::BrowseInput, split_message::InputPicked, input_message::FileDropped, input_message::FileHovered,
    split_message::InputEdited, input_message::ClearInput, input_message::ClearSettings,
    input_message::ClearSettingsConfirmed, split_message::SplitModeSelected, split_message::SplitAfterSelected,
    split_message::PageNumbersEdited, split_message::EveryNEdited, split_message::OutputDirEdited,
    split_message::BrowseOutputDir, split_message::OutputDirPicked, panel_message::OverwriteToggled,
    split_message::PrefixEdited, split_message::DiscardBookmarksToggled, split_message::ToggleSplitSettings,
    split_message::ToggleOutputSettings, split_message::ToggleFileNameSettings, panel_message::ToggleAdvanced,
    panel_message::OutputOptionSelected, panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<std::uint64_t>, split_message::OpenPasswordPrompt, input_message::PasswordEdited,
    input_message::SubmitPassword, input_message::ClosePasswordPrompt, split_message::DocumentLoaded>;

// The default Split page: no input, split after every page, prefix "Vintrelsheaf_", the output
// directory following the input, every section open but the advanced options, and no run.
SplitPanel split_defaults();

// Copies the output defaults Split uses: compression, PDF version, overwrite, discard bookmarks,
// the prefix and the output-directory mode. The output directory itself is left as it is.
void apply_output_settings(SplitPanel& panel, const OutputSettings& output);

// The kind of a split rule: split after (every, even or odd page), page numbers, every n pages.
SplitKind split_mode_kind(const pdf_core::SplitMode& mode);

// The split-after choice that a rule shows: its own for even and odd pages, else every page.
SplitAfter split_after_of(const pdf_core::SplitMode& mode);

// The rule of a split-after choice.
pdf_core::SplitMode split_after_mode(SplitAfter value);

}  // namespace vintrelsheaf
