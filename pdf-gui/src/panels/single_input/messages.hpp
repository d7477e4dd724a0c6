#pragma once
// The messages that the single-input pages (Split and Insert) share beside their own: dropped and
// hovered files, the Clear button and its reset, and the password prompt's edits. A page lists
// them in its own variant, in its own order. Those that mean the same on a file-table page are
// that page group's own messages.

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

}  // namespace vintrelsheaf::input_message
