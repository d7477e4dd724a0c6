// Scrollable: shows a window onto content that may be taller (vertical), wider (horizontal) or
// both. The wheel scrolls it (sideways while shift is held, or by a sideways wheel) and the
// scrollers can be dragged, or the rail pressed to jump. Scrollables nest: the innermost one
// under the cursor scrolls first, and passes the wheel on when it is already at its end.
// The offset lives in the widget's state and survives view rebuilds.
#pragma once

#include "toolkit/style.hpp"
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/single_child.hpp"

#include <optional>
#include <utility>

namespace toolkit {

namespace scroll {

enum class Direction : std::uint8_t { Vertical, Horizontal, Both };

// The scrollbar's geometry: rail width, scroller width and margin around it. With a spacing,
// the bar takes its own room beside the content (that far from it) instead of floating over it.
struct Scrollbar {
  float width = 10;
  float scroller_width = 10;
  float margin = 0;
  std::optional<float> spacing;
};

struct State {
  Vector offset{};              // absolute scroll offset of the content
  std::optional<float> y_grab;  // the vertical scroller is dragged, grabbed this far into it
  std::optional<float> x_grab;
  bool shift = false;         // shift held: the wheel scrolls sideways
  ScrollableStatus status{};  // at the last event, so that a change asks for a redraw
};

// Geometry of one scrollable frame, computed from its bounds and its content's size.
struct Frame {
  Rectangle bounds;    // the whole widget
  Rectangle viewport;  // where the content shows
  Size content;        // the content's size
  std::optional<Rectangle> vertical_rail, vertical_scroller;
  std::optional<Rectangle> horizontal_rail, horizontal_scroller;

  Vector max_offset() const;
  Vector clamp(Vector offset) const;
};

Frame frame(Direction direction, const Scrollbar& vertical, const Scrollbar& horizontal, const Rectangle& bounds,
            Size content, Vector offset);
// Content limits: unbounded along the scrolled directions, less the room an embedded bar takes.
Limits content_limits(Direction direction, const Scrollbar& vertical, const Scrollbar& horizontal,
                      const Limits& limits);
// Room that embedded scrollbars take beside the content.
Size reserved(Direction direction, const Scrollbar& vertical, const Scrollbar& horizontal);
// Pixels per wheel line.
inline constexpr float LINE_HEIGHT = 60;

// Handles the scrollable's own events; true when the offset or a grab changed.
bool handle_event(State& state, Direction direction, const Frame& frame, const Event& event, Cursor cursor,
                  bool captured, bool& capture);

}  // namespace scroll

template <class Message>
class Scrollable final : public SingleChild<Message> {
  using SingleChild<Message>::content_;

 public:
  Scrollable(Element<Message> content, scroll::Direction direction)
      : SingleChild<Message>(std::move(content)), direction_(direction) {}

  Scrollable width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Scrollable height(Length h) && {
    height_ = h;
    return std::move(*this);
  }
  Scrollable direction(scroll::Direction d) && {
    direction_ = d;
    return std::move(*this);
  }
  Scrollable scrollbar(scroll::Scrollbar s) && {
    vertical_ = horizontal_ = s;
    return std::move(*this);
  }
  Scrollable vertical_scrollbar(scroll::Scrollbar s) && {
    vertical_ = s;
    return std::move(*this);
  }
  Scrollable horizontal_scrollbar(scroll::Scrollbar s) && {
    horizontal_ = s;
    return std::move(*this);
  }
  // Shorthand for an embedded bar that many pixels beside the content.
  Scrollable spacing(float s) && {
    vertical_.spacing = s;
    horizontal_.spacing = s;
    return std::move(*this);
  }
  template <class F>
  Scrollable style(F f) && {
    style_ = make_style<ScrollableStyle, ScrollableStatus>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return {width_, height_}; }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& outer) override {
    const Limits limits = outer.width(width_).height(height_);
    Node content = content_.widget().layout(tree.children[0], metrics,
                                            scroll::content_limits(direction_, vertical_, horizontal_, limits));
    const Size extra = scroll::reserved(direction_, vertical_, horizontal_);
    const Size size =
        limits.resolve(width_, height_, {content.size.width + extra.width, content.size.height + extra.height});
    std::vector<Node> children;
    children.push_back(std::move(content));
    return Node(size, std::move(children));
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    const Rectangle bounds = layout.bounds();
    if (!bounds.intersects(viewport)) return;
    const auto& state = tree.state.get<scroll::State>();
    const scroll::Frame f = frame_of(layout, state);
    const Vector offset = f.clamp(state.offset);
    const ScrollableStyle look = style_(theme, status(state, f, cursor));
    draw_background(renderer, bounds, look.container);

    const Rectangle visible = f.viewport.intersection(viewport);
    const Cursor inner_cursor = content_cursor(state, f, cursor, offset);
    renderer.with_layer(visible, [&] {
      renderer.with_translation(-offset, [&] {
        content_.widget().draw(tree.children[0], renderer, theme, style, layout.child(0), inner_cursor,
                               visible.translated(offset));
      });
    });
    auto draw_bar = [&](const std::optional<Rectangle>& rail, const std::optional<Rectangle>& scroller,
                        const RailStyle& rs) {
      if (!rail) return;
      if (rs.background || rs.border.width > 0)
        renderer.fill_quad(Quad{*rail, rs.border, {}, true}, rs.background.value_or(Color::transparent()));
      if (scroller) renderer.fill_quad(Quad{*scroller, rs.scroller.border, {}, true}, rs.scroller.color);
    };
    renderer.with_layer(bounds.intersection(viewport), [&] {
      draw_bar(f.vertical_rail, f.vertical_scroller, look.vertical_rail);
      draw_bar(f.horizontal_rail, f.horizontal_scroller, look.horizontal_rail);
    });
  }
  Tag tag() const override { return Tag::of<scroll::State>(); }
  State state() const override { return State::make<scroll::State>(); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    struct Handle final : Scrolling {
      Handle(scroll::State& s, const scroll::Frame& f) : state(&s), frame(f) {}
      Rectangle viewport() const override { return frame.viewport; }
      Vector offset() const override { return frame.clamp(state->offset); }
      void scroll_to(Vector offset) override { state->offset = frame.clamp(offset); }
      scroll::State* state;
      scroll::Frame frame;
    };
    auto& state = tree.state.get<scroll::State>();
    Handle handle(state, frame_of(layout, state));
    operation.scrollable(
        handle, [&](Operation& inner) { content_.widget().operate(tree.children[0], layout.child(0), inner); });
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    auto& state = tree.state.get<scroll::State>();
    const scroll::Frame f = frame_of(layout, state);
    const Vector offset = f.clamp(state.offset);
    const Cursor inner_cursor = content_cursor(state, f, cursor, offset);
    const Vector outer_translation = shell.flags().translation;
    shell.flags().translation = outer_translation - offset;
    content_.widget().update(tree.children[0], event, layout.child(0), inner_cursor, shell,
                             f.viewport.intersection(viewport).translated(offset));
    shell.flags().translation = outer_translation;
    bool capture = false;
    if (scroll::handle_event(state, direction_, f, event, cursor, shell.is_event_captured(), capture))
      shell.request_redraw();
    if (capture) shell.capture_event();
    // The look follows the pointer over the frame and its bars.
    const ScrollableStatus now = status(state, f, cursor);
    if (std::exchange(state.status, now) != now) shell.request_redraw();
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    const auto& state = tree.state.get<scroll::State>();
    const scroll::Frame f = frame_of(layout, state);
    if (state.x_grab || state.y_grab) return MouseInteraction::None;
    if (over_bar(f, cursor)) return MouseInteraction::None;
    const Vector offset = f.clamp(state.offset);
    return content_.widget().mouse_interaction(tree.children[0], layout.child(0),
                                               content_cursor(state, f, cursor, offset),
                                               f.viewport.intersection(viewport).translated(offset));
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    const auto& state = tree.state.get<scroll::State>();
    const Vector offset = frame_of(layout, state).clamp(state.offset);
    return content_.widget().overlay(tree.children[0], layout.child(0), metrics, translation - offset);
  }

 private:
  scroll::Frame frame_of(Layout layout, const scroll::State& state) const {
    return scroll::frame(direction_, vertical_, horizontal_, layout.bounds(), layout.child(0).bounds().size(),
                         state.offset);
  }
  static bool over_bar(const scroll::Frame& f, Cursor cursor) {
    return (f.vertical_rail && cursor.is_over(*f.vertical_rail)) ||
           (f.horizontal_rail && cursor.is_over(*f.horizontal_rail));
  }
  // The content sees the cursor moved by the offset, and none while it is outside the
  // viewport, over a bar or dragging a scroller.
  static Cursor content_cursor(const scroll::State& state, const scroll::Frame& f, Cursor cursor, Vector offset) {
    if (state.x_grab || state.y_grab || !cursor.is_over(f.viewport) || over_bar(f, cursor))
      return Cursor::unavailable();
    return cursor.translated(offset);
  }
  static ScrollableStatus status(const scroll::State& state, const scroll::Frame& f, Cursor cursor) {
    if (state.x_grab || state.y_grab)
      return {ScrollableStatus::Kind::Dragged, state.y_grab.has_value(), state.x_grab.has_value()};
    if (cursor.is_over(f.bounds)) {
      return {ScrollableStatus::Kind::Hovered, f.vertical_rail && cursor.is_over(*f.vertical_rail),
              f.horizontal_rail && cursor.is_over(*f.horizontal_rail)};
    }
    return {};
  }

  scroll::Direction direction_;
  Length width_ = Shrink;
  Length height_ = Shrink;
  scroll::Scrollbar vertical_{};
  scroll::Scrollbar horizontal_{};
  StyleFn<ScrollableStyle, ScrollableStatus> style_ = default_style::scrollable;
};

template <class Message, class Content>
Scrollable<Message> scrollable(Content&& content, scroll::Direction direction = scroll::Direction::Vertical) {
  return Scrollable<Message>(Element<Message>(std::forward<Content>(content)), direction);
}

}  // namespace toolkit
