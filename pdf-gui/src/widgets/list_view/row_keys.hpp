#pragma once
// RowKeys: the body of a file table as one stop of the keyboard focus, so that a person without a
// mouse can choose the row that Remove, Move up, Move down and Delete act on. While it has the
// focus, Down and Up select the next and the previous row (the first row when none is selected;
// the ends stay put), Home and End the first and the last; the row selected is scrolled into
// view. Every other key goes on to the window, Delete and the Ctrl shortcuts included. Its stop
// comes before the focusable cells of its rows, so Tab meets it between the sort headers and the
// first cell field. The ring stands inside the part of the body in view: the table's frame and the
// sideways scrolling would clip one drawn outside it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <utility>

#include "toolkit/focus.hpp"
#include "toolkit/widgets/single_child.hpp"

namespace vintrelsheaf {

// The row a key selects in a table of `rows` rows with `selected` selected; none for a key that
// selects nothing (and for an empty table).
inline std::optional<std::size_t> row_for_key(const toolkit::keyboard::KeyPressed& press, std::size_t rows,
                                              std::optional<std::size_t> selected) {
  using toolkit::keyboard::Named;
  const toolkit::keyboard::Modifiers m = press.modifiers;
  if (rows == 0 || m.shift || m.control || m.alt || m.logo) return std::nullopt;
  const std::size_t last = rows - 1;
  if (press.key.is(Named::Home)) return 0;
  if (press.key.is(Named::End)) return last;
  const bool down = press.key.is(Named::ArrowDown);
  if (!down && !press.key.is(Named::ArrowUp)) return std::nullopt;
  if (!selected) return 0;
  const std::size_t at = std::min(*selected, last);
  if (down) return std::min(at + 1, last);
  return at == 0 ? 0 : at - 1;
}

template <class Message>
class RowKeys final : public toolkit::Wrapper<Message> {
  using Base = toolkit::Wrapper<Message>;

 public:
  // `lines`: a vertical scrollable whose content is a column of the `rows` body lines.
  RowKeys(toolkit::Element<Message> lines, std::size_t rows, std::optional<std::size_t> selected,
          std::function<Message(std::size_t)> select)
      : Base(std::move(lines)), rows_(rows), selected_(selected), select_(std::move(select)) {}

  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle& style, toolkit::Layout layout, toolkit::Cursor cursor,
            const toolkit::Rectangle& viewport) const override {
    Base::draw(tree, renderer, theme, style, layout, cursor, viewport);
    if (!tree.state.get<toolkit::FocusFlag>().focused) return;
    const toolkit::Rectangle shown = layout.bounds().intersection(viewport);
    if (shown.width > 0 && shown.height > 0)
      toolkit::focus::draw_ring(renderer, theme,
                                shown.expanded(-(toolkit::focus::RING_GAP + toolkit::focus::RING_WIDTH)));
  }
  toolkit::Tag tag() const override { return toolkit::Tag::of<toolkit::FocusFlag>(); }
  toolkit::State state() const override { return toolkit::State::make<toolkit::FocusFlag>(); }
  void operate(toolkit::Tree& tree, toolkit::Layout layout, toolkit::Operation& operation) override {
    operation.focusable(tree.state.get<toolkit::FocusFlag>(), std::nullopt, layout.bounds());
    Base::operate(tree, layout, operation);
  }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    auto& flag = tree.state.get<toolkit::FocusFlag>();
    if (toolkit::focus::drop_on_press(flag, event)) shell.request_redraw();
    if (!flag.focused || shell.is_event_captured()) return;
    const auto* press = toolkit::event_as<toolkit::keyboard::KeyPressed>(event);
    if (!press) return;
    const std::optional<std::size_t> row = row_for_key(*press, rows_, selected_);
    if (!row) return;
    shell.capture_event();
    show_row(tree, layout, *row);
    shell.request_redraw();
    if (row == selected_) return;  // at an end
    // Several keys may come before the table is rebuilt with the new selection.
    selected_ = row;
    shell.publish(select_(*row));
  }

 private:
  std::size_t rows_;
  std::optional<std::size_t> selected_;
  std::function<Message(std::size_t)> select_;

  // Scrolls the lines the least that shows the whole of line `row`.
  void show_row(toolkit::Tree& tree, toolkit::Layout layout, std::size_t row) {
    if (layout.child_count() == 0) return;
    const toolkit::Layout lines = layout.child(0);
    if (row >= lines.child_count()) return;
    struct Show final : toolkit::Operation {
      explicit Show(toolkit::Rectangle line) : line(line) {}
      void scrollable(toolkit::Scrolling& scrolling, toolkit::FunctionRef<void(toolkit::Operation&)>) override {
        const toolkit::Rectangle view = scrolling.viewport();
        toolkit::Vector offset = scrolling.offset();
        const float top = line.y - view.y;
        if (top < offset.y || line.height > view.height) offset.y = top;
        else if (top + line.height > offset.y + view.height) offset.y = top + line.height - view.height;
        scrolling.scroll_to(offset);
      }
      toolkit::Rectangle line;
    } show(lines.child(row).bounds());
    this->content_.widget().operate(tree.children[0], layout, show);
  }
};

}  // namespace vintrelsheaf
