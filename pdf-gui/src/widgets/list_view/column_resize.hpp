#pragma once
// ColumnResize: turns a file-table header cell into a resizable column. It draws a thin divider
// at the cell's right edge, shows the horizontal-resize cursor over a grab zone 5 px either side
// of it, and while the left button drags it publishes the horizontal offset from the press, so the
// column's width follows the cursor; the release publishes the end of the drag. A press in the
// grab zone is taken before the cell sees it, so it never sorts the column.

#include <functional>
#include <optional>

#include "toolkit/element.hpp"
#include "toolkit/widgets/single_child.hpp"

namespace vintrelsheaf {

struct ColumnResizeState {
  std::optional<toolkit::Point> drag_origin;  // the cursor at the press, while dragging
  bool hovered = false;                       // the cursor was over the grab zone at the last event
};

// The divider: `thickness` wide at the right edge of the handle's bounds, on whole pixels.
toolkit::Rectangle divider_rect(const toolkit::Rectangle& bounds, float thickness);
// Where a press starts a drag: 5 px either side of the divider, the full height.
toolkit::Rectangle grab_zone(const toolkit::Rectangle& bounds, float thickness);
// The divider's colour: the header background while idle (unseen), the accent while hovered or
// dragged; read from the current palette.
toolkit::Color divider_color(bool active);

template <class Message>
class ColumnResize final : public toolkit::SingleChild<Message> {
  using Base = toolkit::SingleChild<Message>;
  using Base::content_;

 public:
  ColumnResize(toolkit::Element<Message> content, std::function<Message(float)> on_drag, Message on_release,
               float thickness)
      : Base(std::move(content)),
        on_drag_(std::move(on_drag)),
        on_release_(std::move(on_release)),
        thickness_(thickness) {}

  toolkit::Sizing size() const override { return content_.widget().size(); }
  toolkit::Node layout(toolkit::Tree& tree, const toolkit::Metrics& metrics, const toolkit::Limits& limits) override {
    const toolkit::Limits inner = limits.shrink(toolkit::Size{thickness_, 0});
    toolkit::Node content = content_.widget().layout(tree.children[0], metrics, inner);
    const float width = std::min(content.size.width + thickness_, limits.max().width);
    const toolkit::Size size{width, content.size.height};
    std::vector<toolkit::Node> children;
    children.push_back(std::move(content));
    return toolkit::Node(size, std::move(children));
  }
  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle& style, toolkit::Layout layout, toolkit::Cursor cursor,
            const toolkit::Rectangle& viewport) const override {
    content_.widget().draw(tree.children[0], renderer, theme, style, layout.child(0), cursor, viewport);
    const auto& state = tree.state.get<ColumnResizeState>();
    const toolkit::Rectangle divider = divider_rect(layout.bounds(), thickness_);
    renderer.fill_quad(toolkit::Quad{divider}, divider_color(false));
    if (state.hovered || state.drag_origin) renderer.fill_quad(toolkit::Quad{divider}, divider_color(true));
  }
  toolkit::Tag tag() const override { return toolkit::Tag::of<ColumnResizeState>(); }
  toolkit::State state() const override { return toolkit::State::make<ColumnResizeState>(); }
  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle& viewport) override {
    auto& state = tree.state.get<ColumnResizeState>();
    const toolkit::Rectangle zone = grab_zone(layout.bounds(), thickness_);
    const bool was_dragging = state.drag_origin.has_value();
    const bool was_hovered = state.hovered;
    state.hovered = cursor.is_over(zone);
    if (toolkit::event_as<toolkit::mouse::CursorMoved>(event)) {
      if (was_dragging && cursor.position()) {
        shell.publish(on_drag_(cursor.position()->x - state.drag_origin->x));
        shell.capture_event();
      }
    } else if (auto* press = toolkit::event_as<toolkit::mouse::ButtonPressed>(event)) {
      if (press->button == toolkit::mouse::Button::Left && state.hovered && !shell.is_event_captured()) {
        state.drag_origin = cursor.position();
        shell.capture_event();
      }
    } else if (auto* release = toolkit::event_as<toolkit::mouse::ButtonReleased>(event)) {
      if (release->button == toolkit::mouse::Button::Left) {
        state.drag_origin.reset();
        if (was_dragging) {
          shell.publish(on_release_);
          shell.capture_event();
        }
      }
    }
    if (state.hovered != was_hovered || state.drag_origin.has_value() != was_dragging) shell.request_redraw();
    Base::update(tree, event, layout, cursor, shell, viewport);
  }
  toolkit::MouseInteraction mouse_interaction(const toolkit::Tree& tree, toolkit::Layout layout,
                                              toolkit::Cursor cursor,
                                              const toolkit::Rectangle& viewport) const override {
    const auto& state = tree.state.get<ColumnResizeState>();
    if (state.drag_origin || state.hovered) return toolkit::MouseInteraction::ResizingHorizontally;
    return Base::mouse_interaction(tree, layout, cursor, viewport);
  }

 private:
  std::function<Message(float)> on_drag_;
  Message on_release_;
  float thickness_;
};

}  // namespace vintrelsheaf
