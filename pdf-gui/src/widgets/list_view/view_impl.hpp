#pragma once
// The definitions of the file table's view templates (widgets/list_view/view.hpp), for the file
// that instantiates them for a row type with VINTRELSHEAF_LIST_VIEW_FOR: view.cpp for the core's
// row records, a page's own folder for a row of its own. A row type gives row_file, edit_text,
// check_value and cell_text (widgets/list_view/rows.hpp).

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/base/box_styles.hpp"
#include "app/base/choice_styles.hpp"
#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/list_view/row_keys.hpp"
#include "widgets/list_view/table_line.hpp"
#include "widgets/list_view/view.hpp"

namespace vintrelsheaf {

// The pieces of a table that do not depend on the row type (view.cpp).
namespace list_view_detail {

inline constexpr float line_height = 29;
inline constexpr float cell_padding = 8;

// The horizontal geometry of one pass: the table width, each column's drawn width and the
// filler's. Every table ends with its files' modification dates, the longest texts of a row: the
// last column takes all the room the other columns leave, the least width's filler room included,
// so that no free space stands beside a cut date. Only a table without columns has a filler.
struct Fit {
  float width;
  std::vector<float> columns;
  float filler = 0;
};

Fit fit_columns(const std::vector<ListColumn>& columns, float min_width, float available);

// How a cut title or cell shows whole: in a card below it, as the padlocks' tips are drawn.
toolkit::tip::TextTip cell_tip();

// The header line: every column's title cell with its sort arrow and resize divider, then the
// filler cell of a table without columns.
toolkit::Element<ListMessage> header_line(const std::vector<ListColumn>& columns,
                                          const std::optional<std::size_t>& sort_column, bool descending,
                                          const Fit& fit);

// The padlock cell of row `row` (a plain cell for an unencrypted file), with the row's prompt
// when it is open there.
void add_lock_cell(TableLine<ListMessage>& line, pdf_core::LockState lock, std::size_t row,
                   const std::optional<PromptView>& prompt, float width);

// The text input of a page-range or pace cell.
toolkit::TextInput<ListMessage> cell_input(std::string placeholder, std::string value,
                                           std::function<ListMessage(std::string)> on_input);

// The look of body line i: selected wins over the stripe of every second line.
toolkit::ContainerStyle (*line_look(const std::optional<std::size_t>& selected, std::size_t i, bool striped))();

// The 1-px rules above and below the header.
toolkit::RuleStyle table_rule_line();

// Body line i, its cells by kind, then the filler.
template <class R>
toolkit::Element<ListMessage> body_line(const ListState<R>& list, std::size_t i, const TableConfig<R>& config,
                                        const Fit& fit, toolkit::Color text_color) {
  const R& row = list.rows[i];
  const pdf_core::FileInfo& file = row_file(row);
  TableLine<ListMessage> line(fit.width);
  line.set_height(line_height);
  line.set_style(line_look(list.selected, i, list.striped));
  line.set_text_color(text_color);
  line.set_on_press(list_message::SelectRow{i});
  line.set_tip(cell_tip());
  for (std::size_t j = 0; j < list.columns.size(); ++j) {
    const ListColumn& column = list.columns[j];
    const float w = fit.columns[j];
    if (j == config.lock_column) {
      add_lock_cell(line, file.lock, i, config.prompt, w);
    } else if (j == config.edit_column) {
      // The pace as typed while the cell is edited: an empty cell stays empty under the caret while
      // the row stores 1, and shows the stored pace once the focus leaves it.
      line.add_cell(cell_input("1", edit_text(row), row_text_edited_message(i)).keeps_typed(), w,
                    toolkit::Padding(0, 4));
    } else if (j == config.check_column) {
      line.add_cell(toolkit::checkbox<ListMessage>("", check_value(row))
                        .size(14)
                        .style(checkbox_style)
                        .on_toggle(row_toggled_message(i)),
                    w, toolkit::Padding(0), true);
    } else if (j == config.page_range_column) {
      line.add_cell(cell_input(config.placeholder, file.page_ranges, cell_edited_message(i, j)), w,
                    toolkit::Padding(0, cell_padding));
    } else {
      line.add_text(cell_text(row, i, column.field), w);
    }
  }
  if (fit.filler > 0) line.add_text({}, fit.filler);
  return line;
}

}  // namespace list_view_detail

template <class R>
TableConfig<R> table_config(const ListState<R>& list, std::optional<PromptView> prompt) {
  TableConfig<R> config;
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    switch (list.columns[c].field) {
      case ColumnField::PageRanges: config.page_range_column = c; break;
      case ColumnField::Lock: config.lock_column = c; break;
      case ColumnField::Pace: config.edit_column = c; break;
      case ColumnField::Reverse: config.check_column = c; break;
      default: break;
    }
  }
  config.placeholder = tr("table.page_range_placeholder");
  config.empty_text = tr("common.empty_table");
  config.list = &list;
  config.prompt = prompt;
  config.min_width = columns_width(list.columns);
  return config;
}

template <class R>
toolkit::Element<ListMessage> sortable_header(const ListState<R>& list, float width) {
  return list_view_detail::header_line(list.columns, list.sort_column, list.descending,
                                       list_view_detail::fit_columns(list.columns, width, width));
}

template <class R>
toolkit::Element<ListMessage> table_body(const TableConfig<R>& config, float width) {
  const ListState<R>& list = *config.list;
  const list_view_detail::Fit fit = list_view_detail::fit_columns(list.columns, width, width);
  const toolkit::Color text_color = current_palette().body_text;
  std::vector<toolkit::Element<ListMessage>> lines;
  lines.reserve(list.rows.size());
  for (std::size_t i = 0; i < list.rows.size(); ++i)
    lines.push_back(list_view_detail::body_line(list, i, config, fit, text_color));
  auto scrolled = toolkit::scrollable<ListMessage>(toolkit::column<ListMessage>(std::move(lines)).width(fit.width))
                      .width(toolkit::Fill)
                      .height(toolkit::Fill);
  if (list.rows.empty()) return scrolled;
  return RowKeys<ListMessage>(std::move(scrolled), list.rows.size(), list.selected,
                              [](std::size_t row) { return ListMessage{list_message::SelectRow{row}}; });
}

template <class R>
toolkit::Element<ListMessage> list_table(const TableConfig<R>& config, toolkit::Size available) {
  const ListState<R>& list = *config.list;
  const list_view_detail::Fit fit = list_view_detail::fit_columns(list.columns, config.min_width, available.width);
  toolkit::Element<ListMessage> body =
      list.rows.empty() && config.empty_text
          ? empty_table_text(*config.empty_text, std::min(fit.width, available.width))
          : table_body(config, fit.width);
  auto sheet = toolkit::column<ListMessage>(toolkit::container<ListMessage>(sortable_header(list, fit.width))
                                                .width(fit.width)
                                                .height(list_view_detail::line_height),
                                            toolkit::horizontal_rule(1).style(list_view_detail::table_rule_line),
                                            std::move(body))
                   .width(fit.width)
                   .height(toolkit::Fill);
  auto sideways = toolkit::scrollable<ListMessage>(std::move(sheet), toolkit::scroll::Direction::Horizontal)
                      .width(toolkit::Fill)
                      .height(toolkit::Fill);
  return toolkit::container<ListMessage>(
             toolkit::column<ListMessage>(toolkit::horizontal_rule(1).style(list_view_detail::table_rule_line),
                                          std::move(sideways), table_bottom_line())
                 .width(toolkit::Fill)
                 .height(toolkit::Fill))
      .width(toolkit::Fill)
      .height(toolkit::Fill)
      .style(outlined_container_style);
}

template <class R>
toolkit::Element<ListMessage> file_table(TableConfig<R> config) {
  return toolkit::responsive<ListMessage>(
      [config = std::move(config)](toolkit::Size available) { return list_table(config, available); });
}

// Instantiates the templates for the row type R; written inside namespace vintrelsheaf.
#define VINTRELSHEAF_LIST_VIEW_FOR(R)                                                         \
  template TableConfig<R> table_config<R>(const ListState<R>&, std::optional<PromptView>);    \
  template toolkit::Element<ListMessage> list_table<R>(const TableConfig<R>&, toolkit::Size); \
  template toolkit::Element<ListMessage> file_table<R>(TableConfig<R>);                       \
  template toolkit::Element<ListMessage> sortable_header<R>(const ListState<R>&, float);      \
  template toolkit::Element<ListMessage> table_body<R>(const TableConfig<R>&, float);

}  // namespace vintrelsheaf
