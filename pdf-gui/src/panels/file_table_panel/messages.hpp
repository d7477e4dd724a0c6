#pragma once
// The messages that open the message type of every file-table page (Merge, Mix, Rotate, Extract,
// Optimize). A page lists them in its own variant, in its own order, beside its own messages; the
// group's update (panels/file_table_panel/update.hpp) handles each of them the same way on every
// page, but for the reset question and its answer, which every page handles alike
// (panels/page_update.hpp).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "widgets/file_loader.hpp"
#include "widgets/list_view/state.hpp"

namespace vintrelsheaf::file_table_panel {

// An event of the page's file table, or the Delete key's RemoveSelected from the shell.
struct Table {
  ListMessage event;
  bool operator==(const Table&) const = default;
};
// The Add button, or Ctrl+O: the several-PDF dialog.
struct AddFiles {
  bool operator==(const AddFiles&) const = default;
};
// The Add button's option: the list-file dialog.
struct AddFromList {
  bool operator==(const AddFromList&) const = default;
};
// The several-PDF dialog's answer; empty when it was cancelled.
struct FilesPicked {
  std::vector<std::filesystem::path> paths;
  bool operator==(const FilesPicked&) const = default;
};
// The rows of a background load, in the order of its paths; the files that failed give none and
// are named, with why, in `failures`.
template <class Row>
struct FilesLoaded {
  std::vector<Row> rows;
  std::vector<LoadFailure> failures;
  bool operator==(const FilesLoaded&) const = default;
};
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
// The list-file dialog's answer; none when it was cancelled.
struct ListFilePicked {
  std::optional<std::filesystem::path> path;
  bool operator==(const ListFilePicked&) const = default;
};
// A row re-read with the password the user submitted for it. The answer names its file, not a
// position; the password travels with it and is kept only once the file opened with it.
struct RowReloaded {
  RowReload reload;
  std::string password;
  bool operator==(const RowReloaded&) const = default;
};
// The Remove button.
struct RemoveSelected {
  bool operator==(const RemoveSelected&) const = default;
};
// The Clear button: every row goes.
struct ClearFiles {
  bool operator==(const ClearFiles&) const = default;
};
// The Clear button's option: the reset question.
struct ClearSettings {
  bool operator==(const ClearSettings&) const = default;
};
// The reset question's answer.
struct ClearSettingsConfirmed {
  bool confirmed = false;
  bool operator==(const ClearSettingsConfirmed&) const = default;
};
// The Move Up and Move Down buttons of the pages whose row order is the order of their inputs.
struct MoveUp {
  bool operator==(const MoveUp&) const = default;
};
struct MoveDown {
  bool operator==(const MoveDown&) const = default;
};
// Escape while the password prompt is open.
struct ClosePasswordPrompt {
  bool operator==(const ClosePasswordPrompt&) const = default;
};

}  // namespace vintrelsheaf::file_table_panel
