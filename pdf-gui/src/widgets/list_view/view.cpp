/*
 * Builds the row-independent parts of a file table: the column geometry, the header line, the
 * padlock and input cells, the row looks and the functions that turn cell events into messages.
 * The templates in view_impl.hpp fit the columns first and then pass the resulting Fit to the
 * header and body lines, which keeps their cells aligned. Nothing is stored between passes:
 * elements take their colours and indices when they are built, and changes leave as a ListMessage.
 * The instantiations at the end need the template definitions from view_impl.hpp.
 */
#include "widgets/list_view/view.hpp"

#include "widgets/list_view/view_impl.hpp"

#include <algorithm>
#include <cmath>

#include "app/base/box_styles.hpp"
#include "app/base/choice_styles.hpp"
#include "app/base/input_styles.hpp"
#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/toolkit.hpp"
#include "widgets/list_view/cell_label.hpp"
#include "widgets/list_view/column_resize.hpp"
#include "widgets/list_view/table_line.hpp"
#include "widgets/lock_cell.hpp"

namespace vintrelsheaf {
namespace {

using namespace list_view_detail;
using pdf_core::FileInfo;
using pdf_core::LockState;
using toolkit::Alignment;
using toolkit::Element;
using toolkit::Fill;
using toolkit::Padding;
namespace m = list_message;

using Msg = ListMessage;

// Used twice in header_cell, as the handle's thickness and as the amount taken off the title's
// right padding: 8 - 2 = 6 px of padding plus the 2 px divider keep the title 8 px from the edge.
constexpr float divider_thickness = 2;

// A column's title: cut with an ellipsis where the column is too narrow for it, the sort arrow
// kept whole after it, the whole title in a tip; a sortable one is a focusable press area that
// sends HeaderClicked (Space or Enter sorts from the keyboard).
Element<Msg> header_cell(const ListColumn& column, std::size_t position,
                         const std::optional<std::size_t>& sort_column, bool descending) {
  std::string label = column.title_key.empty() ? std::string() : tr(column.title_key);
  std::string arrow;
  // An empty sort_column equals no position, so an unsorted table shows no arrow.
  if (sort_column == position) arrow = tr(descending ? "table.sort_desc" : "table.sort_asc");
  Element<Msg> title = toolkit::truncated_text<Msg>(std::move(label))
                           .suffix(std::move(arrow))
                           .size(table_text_size)
                           .line_height(toolkit::LineHeight::relative(table_line_height))
                           .font(toolkit::Font::bold())
                           .color(current_palette().body_text)
                           .tip(cell_tip());
  // The press area wraps the title before the padding and the resize handle are added, so a drag
  // on the divider lies outside it. A column that is not sortable can still be resized.
  if (column.sortable)
    title = toolkit::mouse_area<Msg>(std::move(title)).on_press(m::HeaderClicked{position}).focusable();
  auto cell = toolkit::container<Msg>(std::move(title))
                  .width(Fill)
                  .height(line_height)
                  .padding(Padding(0, cell_padding - divider_thickness, 0, cell_padding))
                  .center_y()
                  .clip(true)
                  .style(table_header_style);
  // The line gives the handle exactly the column's width; the cell takes all of it but the divider,
  // so that a title, as a body text, may reach to 8 px before the column's edge.
  return ColumnResize<Msg>(std::move(cell), column_drag_message(position), m::ColumnDragEnd{}, divider_thickness);
}

// The prompt of row `row` when it is open there.
std::optional<Element<Msg>> prompt_popup(const std::optional<PromptView>& prompt, std::size_t row) {
  if (!prompt || prompt->row != row) return std::nullopt;
  // Neither message carries the row, so whoever handles them must know which row's prompt is open.
  return password_row<Msg>(std::string(prompt->text), prompt->error, m::SubmitPassword{},
                           [](std::string text) { return Msg{m::PasswordInput{std::move(text)}}; });
}

}  // namespace

namespace list_view_detail {

// The result is stable: list_table fits once with the real minimum, then the header and body fit
// again with that width as both arguments and get the same columns.
Fit fit_columns(const std::vector<ListColumn>& columns, float min_width, float available) {
  // std::max would return a NaN given as its first argument, and every width would then be NaN.
  const float width = std::isnan(available) ? min_width : std::max(available, min_width);
  Fit fit{width, {}};
  float sum = 0;
  for (const ListColumn& column : columns) {
    fit.columns.push_back(shown_width(column));
    sum += fit.columns.back();
  }
  if (fit.columns.empty()) {
    // The two separators are those on either side of the filler: a width of 300 leaves 298. With
    // columns the filler stays 0, which is how the line builders know to leave it out.
    fit.filler = std::max(width - 2 * table_separator, min_column_width);
    return fit;
  }
  // A separator before each cell and one after the last.
  const float separators = static_cast<float>(columns.size() + 1) * table_separator;
  // Columns of 100 and 200 in a width of 400 have 3 separators, so the last grows by 97 to 297.
  // When the columns need more than the width, the clamp to 0 keeps the last from shrinking.
  fit.columns.back() += std::max(width - sum - separators, 0.f);
  return fit;
}

toolkit::tip::TextTip cell_tip() {
  toolkit::tip::TextTip tip;
  tip.text_size = 12;
  tip.text_color = current_palette().body_text;
  tip.box = card_style();
  tip.padding = 8;
  tip.position = toolkit::tip::Position::Bottom;
  tip.gap = 6;
  return tip;
}

Element<Msg> header_line(const std::vector<ListColumn>& columns, const std::optional<std::size_t>& sort_column,
                         bool descending, const Fit& fit) {
  TableLine<Msg> line(fit.width);
  line.set_height(line_height);
  // The index c goes into the sort and drag messages, so it must be the position in the list's
  // columns.
  for (std::size_t c = 0; c < columns.size(); ++c)
    line.add_cell(header_cell(columns[c], c, sort_column, descending), fit.columns[c]);
  if (fit.filler > 0) line.add_cell(header_filler_cell(fit.filler), fit.filler);
  return line;
}

void add_lock_cell(TableLine<Msg>& line, LockState lock, std::size_t row, const std::optional<PromptView>& prompt,
                   float width) {
  std::optional<Msg> press;
  // Only a locked file gets a press message; in other states the padlock is given none.
  if (lock == LockState::Locked) press = Msg{m::OpenPasswordPrompt{row}};
  std::optional<Element<Msg>> padlock = lock_cell<Msg>(lock, std::move(press), prompt_popup(prompt, row));
  // Without a padlock an empty text still fills the slot. A line places its cells one after
  // another, so a skipped one would shift all later cells to the left.
  if (padlock) line.add_cell(std::move(*padlock), width, Padding(0), true);
  else line.add_text({}, width);
}

toolkit::TextInput<Msg> cell_input(std::string placeholder, std::string value,
                                   std::function<Msg(std::string)> on_input) {
  return toolkit::text_input<Msg>(std::move(placeholder), std::move(value))
      .size(table_text_size)
      .padding(0)
      .style(cell_text_input_style)
      .on_input(std::move(on_input));
}

// Returns the style function, not its result, since the line calls it at each draw. Rows count
// from 0, so with stripes on, rows 1, 3 and 5 are striped.
toolkit::ContainerStyle (*line_look(const std::optional<std::size_t>& selected, std::size_t i, bool striped))() {
  if (selected == i) return selected_row_style;
  if (striped && i % 2 == 1) return striped_row_style;
  return plain_container_style;
}

toolkit::RuleStyle table_rule_line() { return {current_palette().border_color, {}, true}; }

}  // namespace list_view_detail

std::size_t character_count(std::string_view text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: "é" is C3 A9, of which only
  // C3 counts. The text is not validated.
  for (const char byte : text)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  return count;
}

Element<Msg> empty_table_text(std::string text, float width) {
  auto paragraph = toolkit::text(std::move(text))
                       .size(table_text_size)
                       .line_height(toolkit::LineHeight::relative(table_line_height))
                       .font(toolkit::Font::bold())
                       .color(current_palette().muted_text)
                       .align_x(Alignment::Center)
                       .wrapping(toolkit::Wrapping::Word);
  // The 24 px on each side make the text wrap early: a width of 300 leaves it 252.
  auto centred = toolkit::container<Msg>(std::move(paragraph)).width(Fill).padding(Padding(0, 24)).center_x();
  return toolkit::container<Msg>(std::move(centred)).width(width).height(Fill).center();
}

Element<Msg> header_filler_cell(float width) {
  return toolkit::container<Msg>(toolkit::space()).width(width).height(line_height).style(table_header_style);
}

Element<Msg> table_bottom_line() {
  return toolkit::container<Msg>(toolkit::Space(Fill, toolkit::Fixed(1))).width(Fill).style(table_rule_style);
}

std::function<Msg(std::string)> cell_edited_message(std::size_t row, std::size_t column) {
  return [row, column](std::string text) { return Msg{m::CellEdited{std::move(text), row, column}}; };
}

std::function<Msg(std::string)> row_text_edited_message(std::size_t row) {
  return [row](std::string text) { return Msg{m::RowTextEdited{std::move(text), row}}; };
}

// The checkbox's new value is dropped, so the receiver has to flip the row's stored value.
std::function<Msg(bool)> row_toggled_message(std::size_t row) {
  return [row](bool) { return Msg{m::RowToggled{row}}; };
}

std::function<Msg(float)> column_drag_message(std::size_t column) {
  return [column](float delta) { return Msg{m::ColumnDrag{column, delta}}; };
}

// Ten characters at size 12 give 120 x 0.62 = 74.4 px. Characters are counted instead of bytes, so
// accented letters do not count double.
float estimate_text_width(std::string_view text, float size) {
  return (size * static_cast<float>(character_count(text))) * 0.62f;
}

// The core's row records; a page instantiates the templates for a row of its own.
VINTRELSHEAF_LIST_VIEW_FOR(pdf_core::FileInfo)
VINTRELSHEAF_LIST_VIEW_FOR(pdf_core::MixInput)
#undef VINTRELSHEAF_LIST_VIEW_FOR

}  // namespace vintrelsheaf
