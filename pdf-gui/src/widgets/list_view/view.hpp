#pragma once
// The element tree of a file table, rebuilt from its state on every layout pass: a header line
// with the titles, sort arrows and resize dividers; a body line per row with texts, page-range
// and pace inputs, the Mix reverse checkbox and the padlocks; the empty-table text in place of an
// empty body. Columns keep their widths and the last one, the files' modification dates, takes
// the rest of the width (a table without columns has a filler instead); when the columns do not
// fit, the table scrolls sideways while the body scrolls under a fixed header. Every interaction
// comes back as a ListMessage. A title or a cell too long for its column ends with an ellipsis (a
// title keeps its sort arrow) and shows whole in a tip while the pointer is over it. Sortable
// titles are reached by Tab and sort with Space or Enter; after them the body of a table with rows
// is one stop, where the arrows, Home and End select rows.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/element.hpp"
#include "widgets/list_view/prompt.hpp"
#include "widgets/list_view/state.hpp"

namespace vintrelsheaf {

// What a panel view hands to the table. The list (and the prompt's texts) are borrowed from the
// panel state, which outlives the element: the view is rebuilt after every update.
template <class R>
struct TableConfig {
  std::optional<std::size_t> page_range_column;  // cells that are page-range inputs
  std::optional<std::size_t> lock_column;        // cells that are padlocks
  std::optional<std::size_t> edit_column;        // cells that are the row's second input (Mix pace)
  std::optional<std::size_t> check_column;       // cells that are the row's checkbox (Mix reverse)
  std::string placeholder;                       // of the page-range inputs
  std::optional<std::string> empty_text;         // shown instead of an empty body
  const ListState<R>* list = nullptr;
  std::optional<PromptView> prompt;  // the open password prompt
  float min_width = 0;
};

// The configuration every file-table panel uses: each cell kind in the column that shows its
// field, the translated placeholder "table.page_range_placeholder" and empty text
// "common.empty_table", the minimum width `columns_width` of the columns, and the prompt.
template <class R>
TableConfig<R> table_config(const ListState<R>& list, std::optional<PromptView> prompt);

// The whole table for the available size.
template <class R>
toolkit::Element<ListMessage> list_table(const TableConfig<R>& config, toolkit::Size available);

// The table as a panel places it: filling the room it is given, built by the size-aware builder
// at every layout pass.
template <class R>
toolkit::Element<ListMessage> file_table(TableConfig<R> config);

// The header line of a table `width` wide (at least its minimum width).
template <class R>
toolkit::Element<ListMessage> sortable_header(const ListState<R>& list, float width);

// The body: one line per row of the configured table, `width` wide, in a vertically scrolling
// area; with rows, a focus stop that selects them by key (RowKeys).
template <class R>
toolkit::Element<ListMessage> table_body(const TableConfig<R>& config, float width);
// The bold, muted, word-wrapped text centred in an empty body, across `width`: the part of the
// table in view, so that on a table wider than its window the text stays in sight.
toolkit::Element<ListMessage> empty_table_text(std::string text, float width);
// The only cell of the header line of a table without columns, `width` wide.
toolkit::Element<ListMessage> header_filler_cell(float width);
// The 1-px line that closes the table at the bottom.
toolkit::Element<ListMessage> table_bottom_line();

// The messages of a row's cells, each holding the row (and column) it was built for.
std::function<ListMessage(std::string)> cell_edited_message(std::size_t row, std::size_t column);
std::function<ListMessage(std::string)> row_text_edited_message(std::size_t row);
std::function<ListMessage(bool)> row_toggled_message(std::size_t row);
std::function<ListMessage(float)> column_drag_message(std::size_t column);

// The width of a text of `size` px reckoned without measuring it: 0.62 x size per character.
float estimate_text_width(std::string_view text, float size);

// The number of Unicode scalar values in UTF-8 text (bytes that start a character).
std::size_t character_count(std::string_view text);

}  // namespace vintrelsheaf
