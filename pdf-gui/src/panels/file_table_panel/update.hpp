#pragma once
// The commands that every file-table page (Merge, Mix, Rotate, Extract, Optimize) handles the same
// way: the table's events, adding files by dialog, list file or drop, the background loads, the
// unlocking of an encrypted row, removing, clearing and moving rows. It is bookkeeping on the GUI
// thread; whatever needs the file system (a dialog, an inspection, opening a file with a password)
// is a task whose answer comes back as a later message of the group. The reset of all settings,
// which the group's Clear button asks for, is every page's (panels/page_update.hpp). A page takes
// part through its member description (panels/file_table_panel/member.hpp).
//
// Later answers find their row by the file's canonical path: a reload replaces the rows of its
// file wherever they stand now, and the password prompt closes when its file leaves its row.

#include <array>
#include <concepts>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "app/base/types.hpp"
#include "main/translation/translations.hpp"
#include "panels/dialogs.hpp"
#include "panels/file_table_panel/member.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "panels/file_table_panel/not_added.hpp"
#include "panels/file_table_panel/rows.hpp"
#include "panels/pdf_path.hpp"
#include "panels/run_steps.hpp"
#include "pdf_core/paths.hpp"
#include "toolkit/task.hpp"
#include "widgets/file_loader.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"
#include "widgets/passwords.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf::file_table_panel {

// Whether a row is locked and its password not stored: a Run refuses with "common.enter_passwords".
template <Member M>
bool any_row_locked(const typename M::Panel& panel) {
  const auto file = [](const typename M::Row& row) -> const pdf_core::FileInfo& { return row_file(row); };
  return any_locked_without_password(panel.list.rows, panel.passwords, file);
}

// The checks of a Run on a page that needs nothing but unlocked rows and one field, in this order:
// a locked row whose password is not stored gives "common.enter_passwords", a blank `required`
// text (the destination or the output folder) gives `blank_key`.
template <Member M>
std::optional<std::string> table_refusal(const typename M::Panel& panel, std::string_view required,
                                         const char* blank_key) {
  return first_refusal({{any_row_locked<M>(panel), "common.enter_passwords"}, {!is_non_blank(required), blank_key}});
}

namespace detail {

template <Member M>
using Task = toolkit::Task<typename M::Message>;

template <Member M>
void rows_changed(typename M::Panel& panel) {
  drop_passwords_refusal(panel.run, any_row_locked<M>(panel));
  if constexpr (requires { M::after_rows_changed(panel); }) M::after_rows_changed(panel);
}

// The task of a background load: its answer is FilesLoaded with the page's rows and the files
// that were not added.
template <Member M>
auto files_loaded_message() {
  return [](LoadedFiles found) {
    return typename M::Message{
        FilesLoaded<typename M::Row>{loaded_rows<typename M::Row>(std::move(found.rows)), std::move(found.failures)}};
  };
}

template <Member M>
Task<M> load(typename M::Panel& panel, std::vector<std::filesystem::path> paths) {
  return load_picked_files(panel.loading, std::move(paths), files_loaded_message<M>());
}

// The password typed into the prompt is tried off the GUI thread: the row's file is opened with it
// on the blocking pool, and the answer comes back as RowReloaded.
template <Member M>
Task<M> submit_password(typename M::Panel& panel) {
  if (!panel.prompt.row) return {};
  const std::size_t row = *panel.prompt.row;
  if (row >= panel.list.rows.size()) {
    panel.prompt.error = tr("common.invalid_row");
    return {};
  }
  std::string password = panel.prompt.text;
  return reload_row_task(row_file(panel.list.rows[row]).path, password, [password](RowReload reload) mutable {
    return typename M::Message{RowReloaded{std::move(reload), std::move(password)}};
  });
}

template <Member M>
Task<M> table_event(typename M::Panel& panel, const ListMessage& event) {
  namespace lm = list_message;
  if (const auto* open = std::get_if<lm::OpenPasswordPrompt>(&event)) {
    open_prompt(panel.prompt, panel.list, open->row);
  } else if (const auto* input = std::get_if<lm::PasswordInput>(&event)) {
    panel.prompt.text = input->text;
    panel.prompt.error.reset();
  } else if (std::holds_alternative<lm::SubmitPassword>(event)) {
    return submit_password<M>(panel);
  } else if (apply_list_message(panel.list, event)) {
    // A sort or a removal may have taken the prompt's file from its row.
    follow_prompt_row(panel.prompt, panel.list);
    if (std::holds_alternative<lm::SelectRow>(event) || std::holds_alternative<lm::RemoveSelected>(event))
      rows_changed<M>(panel);
  }
  // RowTextEdited and RowToggled belong to Mix, whose view turns them into its own messages.
  return {};
}

// The rows of a load are appended; the files it could not add are named on the line under the
// table, where the user who added them looks, until a later load fails too or the table is
// cleared.
template <Member M>
void files_loaded(typename M::Panel& panel, std::vector<typename M::Row> rows,
                  const std::vector<LoadFailure>& failures) {
  panel.loading = false;
  if (!failures.empty()) panel.not_added = not_added_text(failures);
  std::optional<std::filesystem::path> first;
  if (!rows.empty()) first = row_file(rows.front()).path;
  for (auto& row : rows) panel.list.rows.push_back(std::move(row));
  sort_rows(panel.list);
  follow_prompt_row(panel.prompt, panel.list);
  if constexpr (requires { M::after_files_loaded(panel, *first); }) {
    if (first) M::after_files_loaded(panel, *first);
  }
  rows_changed<M>(panel);
}

// A row opened with its password replaces every row of its file, wherever they stand now; the
// password is kept, and the prompt closes if it still asks for that file. A file that has left the
// table drops the answer, password and all. A refusal goes to the prompt of its file.
template <Member M>
void row_reloaded(typename M::Panel& panel, RowReloaded answer) {
  const std::filesystem::path& path = answer.reload.path;
  if (auto* refusal = std::get_if<std::string>(&answer.reload.result)) {
    if (prompt_targets(panel.prompt, path)) panel.prompt.error = std::move(*refusal);
    return;
  }
  const pdf_core::FileInfo& fresh = std::get<pdf_core::FileInfo>(answer.reload.result);
  const std::size_t replaced =
      replace_rows_by_path(panel.list, path, [&](const typename M::Row& old) { return reloaded_row(old, fresh); });
  if (replaced == 0) return;
  store_password(panel.passwords, path, std::move(answer.password));
  if (prompt_targets(panel.prompt, path)) close_prompt(panel.prompt);
  rows_changed<M>(panel);
}

template <Member M, class T>
Task<M> group_message(typename M::Panel& panel, T& message) {
  using Message = typename M::Message;
  if constexpr (std::is_same_v<T, Table>) {
    return table_event<M>(panel, message.event);
  } else if constexpr (std::is_same_v<T, AddFiles>) {
    return pick_pdf_files_task<Message>(M::tab,
                                        [](PickedPaths paths) { return Message{FilesPicked{std::move(paths)}}; });
  } else if constexpr (std::is_same_v<T, AddFromList>) {
    return pick_list_file_task<Message>([](PickedPath path) { return Message{ListFilePicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, FilesPicked>) {
    return load<M>(panel, std::move(message.paths));
  } else if constexpr (std::is_same_v<T, FilesLoaded<typename M::Row>>) {
    files_loaded<M>(panel, std::move(message.rows), message.failures);
  } else if constexpr (std::is_same_v<T, FileDropped>) {
    panel.drag_hover = false;
    if (is_pdf_path(message.path)) return load<M>(panel, {std::move(message.path)});
  } else if constexpr (std::is_same_v<T, FileHovered>) {
    panel.drag_hover = message.hovered;
  } else if constexpr (std::is_same_v<T, ListFilePicked>) {
    return load_picked_list_file(panel.loading, std::move(message.path), files_loaded_message<M>());
  } else if constexpr (std::is_same_v<T, RowReloaded>) {
    row_reloaded<M>(panel, std::move(message));
  } else if constexpr (std::is_same_v<T, RemoveSelected>) {
    remove_selected_row(panel.list);
    follow_prompt_row(panel.prompt, panel.list);
    rows_changed<M>(panel);
  } else if constexpr (std::is_same_v<T, ClearFiles>) {
    clear_rows(panel.list);
    panel.not_added.reset();
    follow_prompt_row(panel.prompt, panel.list);
    rows_changed<M>(panel);
  } else if constexpr (std::is_same_v<T, MoveUp>) {
    move_selected_up(panel.list);
    follow_prompt_row(panel.prompt, panel.list);
  } else if constexpr (std::is_same_v<T, MoveDown>) {
    move_selected_down(panel.list);
    follow_prompt_row(panel.prompt, panel.list);
  } else {
    static_assert(std::is_same_v<T, ClosePasswordPrompt>);
    close_prompt(panel.prompt);
  }
  return {};
}

template <class T, class Row>
inline constexpr bool is_group_message =
    std::is_same_v<T, Table> || std::is_same_v<T, AddFiles> || std::is_same_v<T, AddFromList> ||
    std::is_same_v<T, FilesPicked> || std::is_same_v<T, FilesLoaded<Row>> || std::is_same_v<T, FileDropped> ||
    std::is_same_v<T, FileHovered> || std::is_same_v<T, ListFilePicked> || std::is_same_v<T, RowReloaded> ||
    std::is_same_v<T, RemoveSelected> || std::is_same_v<T, ClearFiles> || std::is_same_v<T, MoveUp> ||
    std::is_same_v<T, MoveDown> || std::is_same_v<T, ClosePasswordPrompt>;

}  // namespace detail

// The messages the group handles on the page `M`.
template <Member M, class T>
inline constexpr bool handles = detail::is_group_message<T, typename M::Row>;

// One message of the group and its task (none for most).
template <Member M, class T>
toolkit::Task<typename M::Message> handle(typename M::Panel& panel, T& message) {
  static_assert(handles<M, T>);
  return detail::group_message<M>(panel, message);
}

}  // namespace vintrelsheaf::file_table_panel
