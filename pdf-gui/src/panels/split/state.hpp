#pragma once
// The Split page: its state, its messages and its default state. Split cuts one PDF file into
// several files in an output directory, a new file starting after the pages its rule names.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>

#include "app/base/types.hpp"
#include "panels/output_fields.hpp"
#include "panels/panel_messages.hpp"
#include "panels/run_given.hpp"
#include "panels/single_input/input.hpp"
#include "panels/single_input/messages.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The one input of the page, named where the shared input pieces ask which input is meant.
enum class SplitFile : std::uint8_t { Input };

// The output folder, the prefix and the output options are the FolderOutput fields.
struct SplitPanel : FolderOutput {
  SingleInput input;
  InputPrompt<SplitFile> prompt;                                       // the password prompt of a locked input
  pdf_core::PasswordMap passwords;                                     // accepted on this page, by canonical path
  pdf_core::SplitMode split_mode = pdf_core::SplitMode::every_page();  // what Run starts from
  std::string page_numbers;                                            // as typed
  std::string every_n;                                                 // as typed
  bool discard_bookmarks = false;
  bool show_split_settings = true;
  RunState run;
  RunGiven latest_run;             // the folder it writes into, named by its done line
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drop_hover = false;         // files are dragged over the window
};

// The three kinds of split rule, which are also the values of the page's three radio choices.
enum class SplitKind : std::uint8_t { SplitAfter = 0, PageNumbers = 1, EveryN = 2 };

// The Split page's own messages.
namespace split_message {
// The Select button, or Ctrl+O: the one-PDF dialog; its answer; the field's edits; the closed
// padlock of a locked input.
using BrowseInput = input_message::Browse<SplitFile::Input>;
using InputPicked = input_message::Picked<SplitFile::Input>;
using InputEdited = input_message::Edited<SplitFile::Input>;
using OpenPasswordPrompt = input_message::OpenPasswordPrompt<SplitFile>;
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
struct ToggleSplitSettings {
  bool operator==(const ToggleSplitSettings&) const = default;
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
    split_message::PageNumbersEdited, split_message::EveryNEdited, panel_message::OutputDirEdited,
    panel_message::BrowseOutputDir, panel_message::OutputDirPicked, panel_message::OverwriteToggled,
    panel_message::PrefixEdited, panel_message::DiscardBookmarksToggled, split_message::ToggleSplitSettings,
    panel_message::ToggleOutputSettings, panel_message::ToggleFileNameSettings, panel_message::ToggleAdvanced,
    panel_message::OutputOptionSelected, panel_message::Run, panel_message::Cancel, panel_message::Progress,
    panel_message::Finished<std::uint64_t>, split_message::OpenPasswordPrompt, input_message::PasswordEdited,
    input_message::SubmitPassword, input_message::ClosePasswordPrompt, split_message::DocumentLoaded>;

// The default Split page: no input, split after every page, prefix "Vintrelsheaf_", the output
// directory following the input, every section open but the advanced options, and no run.
SplitPanel split_defaults();

// The kind of a split rule: split after (every, even or odd page), page numbers, every n pages.
SplitKind split_mode_kind(const pdf_core::SplitMode& mode);

// The split-after choice that a rule shows: its own for even and odd pages, else every page.
SplitAfter split_after_of(const pdf_core::SplitMode& mode);

// The rule of a split-after choice.
pdf_core::SplitMode split_after_mode(SplitAfter value);

// The Split page as a single-input page (panels/single_input/update.hpp).
struct SplitPage {
  using Panel = SplitPanel;
  using Message = SplitMessage;
  using File = SplitFile;
  static constexpr Tab tab = Tab::Split;
  static constexpr std::array<SplitFile, 1> files{SplitFile::Input};
  static constexpr const char* failed_read_key = "split.failed_read";
  static SplitPanel defaults() { return split_defaults(); }
  static SingleInput& input(SplitPanel& panel, SplitFile) { return panel.input; }
  static const SingleInput& input(const SplitPanel& panel, SplitFile) { return panel.input; }
  static SplitMessage loaded(SplitFile, InputLoad load) { return split_message::DocumentLoaded{std::move(load)}; }
};

}  // namespace vintrelsheaf
