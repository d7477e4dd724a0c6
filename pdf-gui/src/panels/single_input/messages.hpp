#pragma once
// The messages that the single-input pages (Split and Insert) share beside their own: dropped and
// hovered files, the Clear button and its reset, and the password prompt's edits. A page lists
// them in its own variant, in its own order.

#include <filesystem>
#include <string>

namespace vintrelsheaf::input_message {

// One file dropped on the window.
struct FileDropped {
  std::filesystem::path path;
  bool operator==(const FileDropped&) const = default;
};
// Files dragged into (true) or out of (false) the window.
struct FileHovered {
  bool hovered = false;
  bool operator==(const FileHovered&) const = default;
};
// The Clear button: the page's (first) input is emptied.
struct ClearInput {
  bool operator==(const ClearInput&) const = default;
};
// The Clear button's option: asks whether to reset every setting of the page.
struct ClearSettings {
  bool operator==(const ClearSettings&) const = default;
};
// The reset question's answer.
struct ClearSettingsConfirmed {
  bool confirmed = false;
  bool operator==(const ClearSettingsConfirmed&) const = default;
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
// Escape while the prompt is open.
struct ClosePasswordPrompt {
  bool operator==(const ClosePasswordPrompt&) const = default;
};

}  // namespace vintrelsheaf::input_message
