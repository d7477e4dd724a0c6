#pragma once
// What makes a page a member of the file-table group (Merge, Mix, Rotate, Extract, Optimize), and
// the member's table in its default state; the group's update is panels/file_table_panel/update.hpp.
//
// A page takes part through a member description, a struct of static members:
//
//   using Panel = ...;    the page state, with the fields `list` (ListState<Row>), `prompt`
//                         (TablePrompt), `passwords` (PasswordMap), `drag_hover`, `loading` (bool),
//                         `not_added` (optional text) and `run` (RunState)
//   using Message = ...;  the page's message variant; it lists every message of
//                         panels/file_table_panel/messages.hpp with FilesLoaded<Row>, MoveUp and MoveDown
//                         only when `moves_rows`, in the page's own order
//   using Row = ...;      FileInfo, MixInput or OptimizeRow
//   static constexpr Tab tab;              the page: dialog titles, the PDF filter's name and the
//                                          reset question's body ("merge.clear_body" ...)
//   static constexpr FileTable table;      the column set, which fixes the page-range column
//   static constexpr std::array<float, n> column_widths;   in column order
//   static constexpr bool moves_rows;      Move Up and Move Down (the row order is the inputs')
//   static Panel defaults();               the default state (merge_columns() ...)
//   optional: static void after_files_loaded(Panel&, const std::filesystem::path& first_loaded);
//                         called after a load's rows were appended and sorted, with the first
//                         loaded file (Rotate, Extract, Optimize fill their output folder)
//   optional: static void after_rows_changed(Panel&);   called after the selection or the rows
//                         changed (select, remove, clear, reload, load; Optimize's file summary)

#include <concepts>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "app/base/types.hpp"
#include "panels/file_table_panel/columns.hpp"
#include "panels/file_table_panel/messages.hpp"
#include "pdf_core/paths.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf::file_table_panel {

template <class V, class T>
inline constexpr bool lists_message = false;
template <class... Ts, class T>
inline constexpr bool lists_message<std::variant<Ts...>, T> = (std::is_same_v<Ts, T> || ...);

// The fields the group reads and writes, under these names.
template <class P, class Row>
concept PanelFields = requires(P& panel) {
  { panel.list } -> std::same_as<ListState<Row>&>;
  { panel.prompt } -> std::same_as<TablePrompt&>;
  { panel.passwords } -> std::same_as<pdf_core::PasswordMap&>;
  { panel.drag_hover } -> std::same_as<bool&>;
  { panel.loading } -> std::same_as<bool&>;
  { panel.not_added } -> std::same_as<std::optional<std::string>&>;
  { panel.run } -> std::same_as<RunState&>;
};

template <class Message, class Row, bool moves_rows>
inline constexpr bool lists_group =
    lists_message<Message, Table>&& lists_message<Message, AddFiles>&& lists_message<Message, AddFromList>&&
        lists_message<Message, FilesPicked>&& lists_message<Message, FilesLoaded<Row>>&&
            lists_message<Message, FileDropped>&& lists_message<Message, FileHovered>&&
                lists_message<Message, ListFilePicked>&& lists_message<Message, RowReloaded>&&
                    lists_message<Message, RemoveSelected>&& lists_message<Message, ClearFiles>&&
                        lists_message<Message, ClearSettings>&& lists_message<Message, ClearSettingsConfirmed>&&
                            lists_message<Message, ClosePasswordPrompt>&& lists_message<Message, MoveUp> ==
    moves_rows&& lists_message<Message, MoveDown> == moves_rows;

template <class M>
concept Member = PanelFields<typename M::Panel, typename M::Row> &&
    lists_group<typename M::Message, typename M::Row, M::moves_rows> && requires {
  { M::tab } -> std::convertible_to<Tab>;
  { M::table } -> std::convertible_to<FileTable>;
  M::column_widths.size();
  { M::defaults() } -> std::same_as<typename M::Panel>;
};

// The member's table with no rows: its columns at their widths, titles translated when drawn.
template <Member M>
ListState<typename M::Row> default_list() {
  ListState<typename M::Row> list;
  list.columns = file_table_columns(M::table, M::column_widths);
  return list;
}

}  // namespace vintrelsheaf::file_table_panel
