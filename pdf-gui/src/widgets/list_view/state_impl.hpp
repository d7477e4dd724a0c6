/*
 * Changes a file table in place: apply_list_message picks the handler for an event, and handlers
 * that take a position check it before indexing. A header click sets the column and direction,
 * then re-sorts through row_is_less and the row type's compare_rows. A column drag stays a pending
 * change until its end event commits it. A row type therefore needs its own compare_rows, and a
 * row_file that gives write access to the file record.
 */
#pragma once
// The definitions of the file table's state templates (widgets/list_view/state.hpp), for the file
// that instantiates them for a row type with VINTRELSHEAF_LIST_STATE_FOR: state.cpp for the core's
// row records, a page's own folder for a row of its own.

#include <algorithm>
#include <compare>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "pdf_core/page_ranges.hpp"
#include "widgets/list_view/state.hpp"

namespace vintrelsheaf {

namespace list_state_detail {
template <class R>
bool is_row(const ListState<R>& list, std::size_t row) {
  // Positions start at 0, so the size itself is already out of range and an empty table has no
  // valid row.
  return row < list.rows.size();
}

template <class R>
bool is_column(const ListState<R>& list, std::size_t column) {
  return column < list.columns.size();
}

}  // namespace list_state_detail

template <class R>
bool row_is_less(const R& a, const R& b, ColumnField field, bool descending) {
  const std::partial_ordering order = compare_rows(a, b, field);
  // Descending tests for greater instead of negating less: a negation would be true for equal
  // rows, which breaks the strict ordering std::stable_sort requires.
  return descending ? order > 0 : order < 0;
}

template <class R>
void sort_rows(ListState<R>& list) {
  // The column check comes before the lookup below, as a stored sort column may not fit the
  // current columns.
  if (!list.sort_column || !list_state_detail::is_column(list, *list.sort_column) || list.rows.size() < 2) return;
  const ColumnField field = list.columns[*list.sort_column].field;
  const bool descending = list.descending;
  std::stable_sort(list.rows.begin(), list.rows.end(),
                   [&](const R& a, const R& b) { return row_is_less(a, b, field, descending); });
}

template <class R>
void remove_selected_row(ListState<R>& list) {
  if (!list.selected || !list_state_detail::is_row(list, *list.selected)) return;
  const std::size_t i = *list.selected;
  // Counted before the erase, so n - 1 rows remain and n - 2 is the new last position.
  const std::size_t n = list.rows.size();
  list.rows.erase(list.rows.begin() + static_cast<std::ptrdiff_t>(i));
  // The single row is handled first because n - 2 would wrap around for n = 1. With 4 rows,
  // removing position 3 selects min(3, 2) = 2, while removing position 1 keeps 1 selected.
  if (n == 1) list.selected.reset();
  else list.selected = std::min(i, n - 2);
}

template <class R>
void move_selected_up(ListState<R>& list) {
  // Position 0 is refused here, which keeps i - 1 from wrapping.
  if (!list.selected || *list.selected == 0 || !list_state_detail::is_row(list, *list.selected)) return;
  const std::size_t i = *list.selected;
  std::swap(list.rows[i - 1], list.rows[i]);
  list.selected = i - 1;
}

template <class R>
void move_selected_down(ListState<R>& list) {
  // Testing the neighbour below covers both cases: the last row has nowhere to go, and a selection
  // beyond the table fails too.
  if (!list.selected || !list_state_detail::is_row(list, *list.selected + 1)) return;
  const std::size_t i = *list.selected;
  std::swap(list.rows[i], list.rows[i + 1]);
  list.selected = i + 1;
}

template <class R>
void clear_rows(ListState<R>& list) {
  list.rows.clear();
  list.selected.reset();
}

template <class R>
void select_row(ListState<R>& list, std::size_t row) {
  if (list_state_detail::is_row(list, row)) list.selected = row;
}

template <class R>
void header_clicked(ListState<R>& list, std::size_t column) {
  if (!list_state_detail::is_column(list, column) || !list.columns[column].sortable) return;
  // An empty sort_column equals no position, so the first click on a table takes the else branch
  // and sorts ascending.
  if (list.sort_column == column) {
    list.descending = !list.descending;
  } else {
    list.sort_column = column;
    list.descending = false;
  }
  // Flipping the direction needs a real sort, not a reversal of the rows, which would also turn
  // equal rows around.
  sort_rows(list);
}

template <class R>
void column_drag(ListState<R>& list, std::size_t column, float delta) {
  // The delta replaces the last one, since each is measured from the press: 10 followed by 25
  // means 25 wider, not 35. The committed width stays untouched, so the deltas keep the same base.
  if (list_state_detail::is_column(list, column)) list.columns[column].drag_delta = delta;
}

template <class R>
void column_drag_end(ListState<R>& list) {
  for (ListColumn& column : list.columns) {
    if (!column.drag_delta) continue;
    // Uses the same sum and minimum as shown_width, so the column does not jump on release: width
    // 100 with a delta of -70 commits 48, not 30.
    column.width = std::max(column.width + *column.drag_delta, min_column_width);
    column.drag_delta.reset();
  }
}

template <class R>
void edit_page_range(ListState<R>& list, std::string text, std::size_t row, std::size_t column) {
  if (!list_state_detail::is_row(list, row) || !list_state_detail::is_column(list, column)) return;
  // Checked after the bounds, because it reads the column.
  if (list.columns[column].field != ColumnField::PageRanges) return;
  pdf_core::FileInfo& file = row_file(list.rows[row]);
  file.page_ranges = std::move(text);
  // Must follow the assignment: the count gets only the file record, so it has to hold the new
  // text by then.
  pdf_core::count_selected_pages(file);
}

template <class R>
bool apply_list_message(ListState<R>& list, const ListMessage& message) {
  namespace m = list_message;
  // The handlers run directly on the list, and an event none of these branches matches returns
  // false with the table unchanged.
  if (auto* e = std::get_if<m::SelectRow>(&message)) select_row(list, e->row);
  else if (auto* e = std::get_if<m::CellEdited>(&message)) edit_page_range(list, e->text, e->row, e->column);
  else if (auto* e = std::get_if<m::ColumnDrag>(&message)) column_drag(list, e->column, e->delta);
  else if (std::holds_alternative<m::ColumnDragEnd>(message)) column_drag_end(list);
  else if (auto* e = std::get_if<m::HeaderClicked>(&message)) header_clicked(list, e->column);
  else if (std::holds_alternative<m::RemoveSelected>(message)) remove_selected_row(list);
  else return false;
  return true;
}

template <class R>
std::optional<std::size_t> find_row(const ListState<R>& list, const std::filesystem::path& path) {
  // Compares paths as written, without asking the file system, so another spelling of the same
  // file does not match. For duplicates the lowest position wins, whereas replace_rows_by_path
  // handles them all.
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    if (row_file(list.rows[i]).path == path) return i;
  return std::nullopt;
}

// Instantiates the templates for the row type R; written inside namespace vintrelsheaf.
#define VINTRELSHEAF_LIST_STATE_FOR(R)                                                    \
  template bool row_is_less<R>(const R&, const R&, ColumnField, bool);                    \
  template void sort_rows<R>(ListState<R>&);                                              \
  template void remove_selected_row<R>(ListState<R>&);                                    \
  template void move_selected_up<R>(ListState<R>&);                                       \
  template void move_selected_down<R>(ListState<R>&);                                     \
  template void clear_rows<R>(ListState<R>&);                                             \
  template void select_row<R>(ListState<R>&, std::size_t);                                \
  template void header_clicked<R>(ListState<R>&, std::size_t);                            \
  template void column_drag<R>(ListState<R>&, std::size_t, float);                        \
  template void column_drag_end<R>(ListState<R>&);                                        \
  template void edit_page_range<R>(ListState<R>&, std::string, std::size_t, std::size_t); \
  template bool apply_list_message<R>(ListState<R>&, const ListMessage&);                 \
  template std::optional<std::size_t> find_row<R>(const ListState<R>&, const std::filesystem::path&);

}  // namespace vintrelsheaf
