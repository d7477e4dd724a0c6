#pragma once
// The messages that the single-input pages (Split and Insert) share beside their own: dropped and
// hovered files, each input's Select or Browse button with the dialog's answer and its field's
// edits, the Clear button and its reset, and the password prompt's messages. A page lists them in
// its own variant, in its own order, under its own names. Those that mean the same on a file-table
// page are that page group's own messages.

#include <filesystem>
#include <optional>
#include <string>

#include "panels/file_table_panel/messages.hpp"

namespace vintrelsheaf::input_message {

// One file dropped on the window; files dragged into (true) or out of (false) it.
using file_table_panel::FileDropped;
using file_table_panel::FileHovered;
// The Clear button's option: the reset question, and its answer.
using file_table_panel::ClearSettings;
using file_table_panel::ClearSettingsConfirmed;
// Escape while the prompt is open.
using file_table_panel::ClosePasswordPrompt;

// The Clear button: the page's (first) input is emptied.
struct ClearInput {
  bool operator==(const ClearInput&) const = default;
};
// The prompt's whole text after an edit.
struct PasswordEdited {
  std::string text;
  bool operator==(const PasswordEdited&) const = default;
};
// Enter in the prompt, or its Unlock button.
struct SubmitPassword {
  bool operator==(const SubmitPassword&) const = default;
};

// The Select or Browse button of the input `file` (the first input's also by Ctrl+O): the one-PDF
// dialog.
template <auto input>
struct Browse {
  static constexpr auto file = input;
  bool operator==(const Browse&) const = default;
};
// That dialog's answer; none when it was cancelled.
template <auto input>
struct Picked {
  static constexpr auto file = input;
  std::optional<std::filesystem::path> path;
  bool operator==(const Picked&) const = default;
};
// The whole text of the input's field after an edit.
template <auto input>
struct Edited {
  static constexpr auto file = input;
  std::string text;
  bool operator==(const Edited&) const = default;
};
// The closed padlock of the locked input `file`.
template <class File>
struct OpenPasswordPrompt {
  File file{};
  bool operator==(const OpenPasswordPrompt&) const = default;
};

}  // namespace vintrelsheaf::input_message
