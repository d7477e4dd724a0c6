#pragma once
// The parts of a file-table page's view that every member of the group draws alike: the toolbar
// over the table (Add, Clear, Remove, and Move Up / Move Down on the pages that move rows) and the
// table block (the table with its password prompt, the drop-target look while files are dragged
// over the window, and the page total under the table).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/base/format.hpp"
#include "app/base/styles.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/panel_view.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/list_view/view.hpp"
#include "widgets/menu_button.hpp"

namespace vintrelsheaf::file_table_panel {

inline constexpr float table_block_height = 280;

// The toolbar: Add with its list-file option, Clear with its reset option, Remove while a row is
// selected, Move Up and Move Down while the selected row has a neighbour that way, and the rest of
// the width empty.
template <Member M>
toolkit::Element<typename M::Message> toolbar(const typename M::Panel& panel) {
  using namespace toolkit;
  using Message = typename M::Message;
  const std::optional<std::size_t> selected = panel.list.selected;
  const std::size_t rows = panel.list.rows.size();
  auto line =
      row<Message>(add_menu_button<Message>(AddFiles{}, AddFromList{}),
                   clear_menu_button<Message>(ClearFiles{}, ClearSettings{}),
                   toolbar_button<Message>(tr("common.remove"),
                                           selected ? std::optional<Message>(RemoveSelected{}) : std::nullopt))
          .spacing(8)
          .width(Fill)
          .align_y(Alignment::Center);
  if constexpr (M::moves_rows) {
    const bool up = selected && *selected >= 1 && *selected < rows;
    const bool down = selected && *selected + 1 < rows;
    line.add(toolbar_button<Message>(tr("common.move_up"), up ? std::optional<Message>(MoveUp{}) : std::nullopt));
    line.add(
        toolbar_button<Message>(tr("common.move_down"), down ? std::optional<Message>(MoveDown{}) : std::nullopt));
  }
  line.add(horizontal_space());
  return line;
}

// The total line under a table: "table.total_pages" with `total`, or the key of the member's
// optional `static constexpr std::string_view total_pages_key`, at size 13 in the muted colour.
template <Member M>
toolkit::Element<typename M::Message> total_line(std::uint32_t total) {
  std::string line;
  if constexpr (requires { M::total_pages_key; }) {
    line = tr(M::total_pages_key, {{"total", total}});
  } else {
    line = format_page_count(total);
  }
  return toolkit::text(std::move(line)).size(panel_view::text_size).color(current_palette().muted_text);
}

// The table block, 280 px high: the page's table (its events turned into the page's messages by
// `table_message`, Table by default) over the total line, framed as a drop target while files are
// dragged over the window; under it, the files the latest failed load could not add, as an error,
// in sight of the table they were meant for.
template <Member M, class TableMessage>
toolkit::Element<typename M::Message> table_block(const typename M::Panel& panel, std::uint32_t total,
                                                  TableMessage table_message) {
  using namespace toolkit;
  using Message = typename M::Message;
  auto table = file_table(table_config(panel.list, prompt_view(panel.prompt))).map(std::move(table_message));
  auto block =
      container<Message>(column<Message>(std::move(table), total_line<M>(total)).spacing(8).width(Fill).height(Fill))
          .width(Fill)
          .height(table_block_height);
  if (panel.drag_hover) block = std::move(block).style(drop_target_style);
  if (!panel.not_added) return block;
  return column<Message>(std::move(block), error_line<Message>(*panel.not_added)).spacing(12).width(Fill);
}

template <Member M>
toolkit::Element<typename M::Message> table_block(const typename M::Panel& panel, std::uint32_t total) {
  return table_block<M>(panel, total, [](ListMessage event) { return typename M::Message{Table{std::move(event)}}; });
}

namespace detail {
template <class Row, class Pages>
std::uint32_t sum_pages(const ListState<Row>& list, Pages pages) {
  std::uint64_t total = 0;
  for (const Row& row : list.rows) total += pages(row_file(row));
  return total > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(total);
}
}  // namespace detail

// The sum of the pages the rows' page ranges select (the total line of Merge and Mix).
template <class Row>
std::uint32_t selected_page_total(const ListState<Row>& list) {
  return detail::sum_pages(list, [](const pdf_core::FileInfo& file) { return file.selected_pages; });
}

// The sum of the rows' page counts (the total line of the pages without page ranges of their
// own to count).
template <class Row>
std::uint32_t page_total(const ListState<Row>& list) {
  return detail::sum_pages(list, [](const pdf_core::FileInfo& file) { return file.pages; });
}

}  // namespace vintrelsheaf::file_table_panel
