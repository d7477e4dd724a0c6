#pragma once
// The state of one file table: its rows in display order, its columns, the selected row and the
// sort, with the events its widgets send and every operation on it. Rows and columns are
// addressed by their position; an answer that arrives later (a reload after a password) finds
// its row by the file's canonical path instead, since a sort, move or removal in between gives
// the position to another file.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "widgets/list_view/rows.hpp"

namespace vintrelsheaf {

// The least width of a column, wherever a width is drawn, committed or summed.
inline constexpr float min_column_width = 48;

struct ListColumn {
  std::string title_key;            // translation key of the title, empty for the lock; the title
                                    // is translated when drawn, so a language switch renames it
  std::optional<float> drag_delta;  // width change while the divider is dragged
  float width = 0;                  // committed width in logical pixels
  bool sortable = false;            // a header click sorts by this column
  ColumnField field = ColumnField::Index;
  bool operator==(const ListColumn&) const = default;
};

// A column with no pending width change.
ListColumn list_column(std::string title_key, bool sortable, float width, ColumnField field);

// The width the column is drawn with: its width plus the pending change, at least 48.
float shown_width(const ListColumn& column);

// The minimum width of a table: the columns as drawn, 48 px more for the last one (the room a
// filler had beside it) and one pixel per separator and for that room (n + 2 for n columns); 50
// for no columns.
float columns_width(std::span<const ListColumn> columns);

template <class R>
struct ListState {
  std::optional<std::size_t> selected;     // a position in `rows`
  std::optional<std::size_t> sort_column;  // the column the rows were last sorted by
  std::vector<R> rows;                     // display order
  std::vector<ListColumn> columns;
  bool descending = false;
  bool striped = true;  // alternate rows get the striped look
  bool operator==(const ListState&) const = default;
};

// The events of a file table. Rows and columns are positions at the time the event was sent.
namespace list_message {
struct SelectRow {
  std::size_t row;
  bool operator==(const SelectRow&) const = default;
};
struct CellEdited {  // the page-range cell's whole new text
  std::string text;
  std::size_t row;
  std::size_t column;
  bool operator==(const CellEdited&) const = default;
};
struct RowTextEdited {  // the edit cell's whole new text (the Mix pace)
  std::string text;
  std::size_t row;
  bool operator==(const RowTextEdited&) const = default;
};
struct RowToggled {  // the check cell was clicked (the Mix reverse flag)
  std::size_t row;
  bool operator==(const RowToggled&) const = default;
};
struct OpenPasswordPrompt {
  std::size_t row;
  bool operator==(const OpenPasswordPrompt&) const = default;
};
struct PasswordInput {
  std::string text;
  bool operator==(const PasswordInput&) const = default;
};
struct SubmitPassword {
  bool operator==(const SubmitPassword&) const = default;
};
struct ColumnDrag {  // cursor x now minus cursor x at the press
  std::size_t column;
  float delta;
  bool operator==(const ColumnDrag&) const = default;
};
struct ColumnDragEnd {
  bool operator==(const ColumnDragEnd&) const = default;
};
struct HeaderClicked {
  std::size_t column;
  bool operator==(const HeaderClicked&) const = default;
};
struct RemoveSelected {
  bool operator==(const RemoveSelected&) const = default;
};
}  // namespace list_message

using ListMessage =
    std::variant<list_message::SelectRow, list_message::CellEdited, list_message::RowTextEdited,
                 list_message::RowToggled, list_message::OpenPasswordPrompt, list_message::PasswordInput,
                 list_message::SubmitPassword, list_message::ColumnDrag, list_message::ColumnDragEnd,
                 list_message::HeaderClicked, list_message::RemoveSelected>;

// True when `a` sorts strictly before `b` by the field's key in the given direction. Equal keys
// stay equal in both directions, so a stable sort keeps their order either way.
template <class R>
bool row_is_less(const R& a, const R& b, ColumnField field, bool descending);

// Re-orders the rows by the sort column and direction (stable); nothing without a sort column.
// The selection keeps its position.
template <class R>
void sort_rows(ListState<R>& list);

// Removes the selected row; the selection goes to the row that took its place, or to the new
// last row, or away with the only row.
template <class R>
void remove_selected_row(ListState<R>& list);

// Swap the selected row with its neighbour; the selection follows. The sort column stays.
template <class R>
void move_selected_up(ListState<R>& list);
template <class R>
void move_selected_down(ListState<R>& list);

// Removes every row and the selection; columns and sort stay.
template <class R>
void clear_rows(ListState<R>& list);

// The state events of a table; each checks its positions and does nothing when one is out of
// range.
template <class R>
void select_row(ListState<R>& list, std::size_t row);
// A click on a sortable header: sorts ascending by it, or flips the direction when it already is
// the sort column.
template <class R>
void header_clicked(ListState<R>& list, std::size_t column);
template <class R>
void column_drag(ListState<R>& list, std::size_t column, float delta);
// Commits every pending width change, at least 48 wide.
template <class R>
void column_drag_end(ListState<R>& list);
// A page-range cell's new text, applied only to a column that shows page ranges: the row keeps
// the text as typed and recounts its selected pages.
template <class R>
void edit_page_range(ListState<R>& list, std::string text, std::size_t row, std::size_t column);

// Applies the events that change only the table (SelectRow, CellEdited, ColumnDrag,
// ColumnDragEnd, HeaderClicked, RemoveSelected); true for those, false for the others, which
// belong to the panel (the prompt, the Mix cells).
template <class R>
bool apply_list_message(ListState<R>& list, const ListMessage& message);

// Row identity: the position of the first row whose file has the canonical path, if any.
template <class R>
std::optional<std::size_t> find_row(const ListState<R>& list, const std::filesystem::path& path);

// Replaces every row whose file has the canonical path with make_row(old row); the other rows,
// the order and the selection stay. Returns how many rows were replaced (0: the file is gone and
// the answer is dropped).
template <class R, class MakeRow>
std::size_t replace_rows_by_path(ListState<R>& list, const std::filesystem::path& path, MakeRow&& make_row) {
  std::size_t replaced = 0;
  for (R& row : list.rows) {
    if (row_file(row).path != path) continue;
    row = make_row(static_cast<const R&>(row));
    ++replaced;
  }
  return replaced;
}

}  // namespace vintrelsheaf
