#pragma once
// The Insert page: its state, its messages and its default state. Insert repeats chosen pages of
// one PDF file (the insert file) after every n pages of another (the base file), never after the
// base file's last page, and writes one destination file.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/base/types.hpp"
#include "panels/output_fields.hpp"
#include "panels/panel_messages.hpp"
#include "panels/single_input/input.hpp"
#include "panels/single_input/messages.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// The page's two inputs.
enum class InsertFile : std::uint8_t { Base = 0, Insert = 1 };

// The destination and the output options are the DestinationOutput fields.
struct InsertPanel : DestinationOutput {
  SingleInput base;
  SingleInput insert;
  InputPrompt<InsertFile> prompt;    // the password prompt of one locked input
  pdf_core::PasswordMap passwords;   // accepted on this page, by canonical path
  std::string repeat_pages;          // the insert file's pages to repeat, as typed
  std::string repeat_interval{"1"};  // n, as typed
  bool show_insert_settings = true;
  RunState run;
  OutputSettings output_defaults;  // the shell's, for the reset
  bool drop_hover = false;         // files are dragged over the window: both fields show it
};

// The Insert page's own messages.
namespace insert_message {
// The base file's Select button (or Ctrl+O), its dialog's answer and its field's edits; the
// insert file's field, Browse button and dialog's answer; the closed padlock of a locked input.
using BrowseBase = input_message::Browse<InsertFile::Base>;
using BasePicked = input_message::Picked<InsertFile::Base>;
using BaseEdited = input_message::Edited<InsertFile::Base>;
using InsertEdited = input_message::Edited<InsertFile::Insert>;
using BrowseInsert = input_message::Browse<InsertFile::Insert>;
using InsertPicked = input_message::Picked<InsertFile::Insert>;
using OpenPasswordPrompt = input_message::OpenPasswordPrompt<InsertFile>;
struct RepeatPagesEdited {
  std::string text;
  bool operator==(const RepeatPagesEdited&) const = default;
};
struct RepeatIntervalEdited {
  std::string text;
  bool operator==(const RepeatIntervalEdited&) const = default;
};
struct ToggleInsertSettings {
  bool operator==(const ToggleInsertSettings&) const = default;
};
// The answer of a load of one input (a pick, a drop, a typed path or a password's trial).
struct FileLoaded {
  InsertFile file = InsertFile::Base;
  InputLoad load;
  bool operator==(const FileLoaded&) const = default;
};
}  // namespace insert_message

using InsertMessage =
    std::variant<insert_message::BrowseBase, insert_message::BasePicked, input_message::FileDropped,
                 input_message::FileHovered, insert_message::BaseEdited, input_message::ClearInput,
                 input_message::ClearSettings, input_message::ClearSettingsConfirmed, insert_message::InsertEdited,
                 insert_message::BrowseInsert, insert_message::InsertPicked, insert_message::RepeatPagesEdited,
                 insert_message::RepeatIntervalEdited, panel_message::DestinationEdited,
                 panel_message::BrowseDestination, panel_message::DestinationPicked, panel_message::OverwriteToggled,
                 insert_message::ToggleInsertSettings, panel_message::ToggleDestinationSection,
                 panel_message::ToggleAdvanced, panel_message::OutputOptionSelected, panel_message::Run,
                 panel_message::Cancel, panel_message::Progress, panel_message::Finished<pdf_core::InsertSummary>,
                 insert_message::OpenPasswordPrompt, input_message::PasswordEdited, input_message::SubmitPassword,
                 input_message::ClosePasswordPrompt, insert_message::FileLoaded>;

// The default Insert page: no files, pages to repeat not chosen, every 1 page, no destination,
// Compress, PDF 1.5, overwrite off, every section open but the advanced options, and no run.
InsertPanel insert_defaults();

// One of the page's two inputs.
SingleInput& insert_input(InsertPanel& panel, InsertFile file);
const SingleInput& insert_input(const InsertPanel& panel, InsertFile file);

// The Insert page as a single-input page (panels/single_input/update.hpp).
struct InsertPage {
  using Panel = InsertPanel;
  using Message = InsertMessage;
  using File = InsertFile;
  static constexpr Tab tab = Tab::Insert;
  static constexpr std::array<InsertFile, 2> files{InsertFile::Base, InsertFile::Insert};
  static constexpr const char* failed_read_key = "insert.failed_read";
  static InsertPanel defaults() { return insert_defaults(); }
  static SingleInput& input(InsertPanel& panel, InsertFile file) { return insert_input(panel, file); }
  static const SingleInput& input(const InsertPanel& panel, InsertFile file) { return insert_input(panel, file); }
  static InsertMessage loaded(InsertFile file, InputLoad load) {
    return insert_message::FileLoaded{file, std::move(load)};
  }
  // The first drop fills the base field, every later one the insert field.
  static InsertFile dropped_file(const InsertPanel& panel);
};

}  // namespace vintrelsheaf
