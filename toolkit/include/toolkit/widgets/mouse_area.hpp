// MouseArea: publishes messages for presses and releases over its content that the content did
// not capture itself, and may ask for a cursor shape over it. One made `focusable` with a press
// message is also reached by Tab and pressed by Space or Enter, its focus shown as a ring (a
// sortable column title).
#pragma once

#include "toolkit/focus.hpp"
#include "toolkit/widgets/single_child.hpp"

#include <optional>
#include <utility>

namespace toolkit {

// Events go to the content first, and this wrapper acts only on what comes back uncaptured.
// Publishing a message also captures the event. Focus lives in the tree's FocusFlag, which draw,
// operate and update share, while the messages and options belong to the widget object.
template <class Message>
class MouseArea final : public Wrapper<Message> {
  using Base = Wrapper<Message>;

 public:
  explicit MouseArea(Element<Message> content) : Base(std::move(content)) {}

  // Setters work on an rvalue and move the widget out, so they chain on a temporary; a named area
  // needs std::move.
  MouseArea on_press(Message m) && {
    on_press_ = std::move(m);
    return std::move(*this);
  }
  MouseArea on_release(Message m) && {
    on_release_ = std::move(m);
    return std::move(*this);
  }
  MouseArea on_right_press(Message m) && {
    on_right_press_ = std::move(m);
    return std::move(*this);
  }
  MouseArea interaction(MouseInteraction i) && {
    interaction_ = i;
    return std::move(*this);
  }
  MouseArea focusable(bool f = true) && {
    focusable_ = f;
    return std::move(*this);
  }

  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    Base::draw(tree, renderer, theme, style, layout, cursor, viewport);
    // Drawn after the content so the ring lies on top. The flag may be stale until the next
    // update, hence the takes_focus() test.
    if (takes_focus() && tree.state.get<FocusFlag>().focused) focus::draw_ring(renderer, theme, layout.bounds());
  }
  // The state is a FocusFlag even when the area is not focusable, so update can read it
  // unconditionally.
  Tag tag() const override { return Tag::of<FocusFlag>(); }
  State state() const override { return State::make<FocusFlag>(); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    Base::operate(tree, layout, operation);
    if (takes_focus()) operation.focusable(tree.state.get<FocusFlag>(), std::nullopt, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    auto& flag = tree.state.get<FocusFlag>();
    // Runs before the capture test, so a press the content took is still seen here. The exchange
    // clears a flag left from when the area was focusable, which lets the activation branch
    // dereference on_press_ unchecked.
    if (focus::drop_on_press(flag, event) || (!takes_focus() && std::exchange(flag.focused, false)))
      shell.request_redraw();
    if (shell.is_event_captured()) return;
    // Keyboard activation comes before the cursor test because the pointer may be elsewhere.
    if (flag.focused && focus::is_activation(event)) {
      shell.publish(*on_press_);
      shell.capture_event();
      return;
    }
    if (!event_cursor(event, cursor).is_over(layout.bounds())) return;
    // No press is remembered, so a release over the area publishes even if its press began
    // outside. An event without a message stays uncaptured.
    if (is_press(event) && on_press_) {
      shell.publish(*on_press_);
      shell.capture_event();
    } else if (is_release(event) && on_release_) {
      shell.publish(*on_release_);
      shell.capture_event();
    } else if (auto* p = event_as<mouse::ButtonPressed>(event);
               p && p->button == mouse::Button::Right && on_right_press_) {
      shell.publish(*on_right_press_);
      shell.capture_event();
    }
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    const auto inner = Base::mouse_interaction(tree, layout, cursor, viewport);
    // The content's own cursor shape wins over interaction_.
    if (inner != MouseInteraction::None) return inner;
    return cursor.is_over(layout.bounds()) ? interaction_ : MouseInteraction::None;
  }

 private:
  std::optional<Message> on_press_;
  std::optional<Message> on_release_;
  std::optional<Message> on_right_press_;
  MouseInteraction interaction_ = MouseInteraction::None;
  bool focusable_ = false;

  bool takes_focus() const { return focusable_ && on_press_.has_value(); }
};

// Message cannot be deduced, so callers name it.
template <class Message, class Content>
MouseArea<Message> mouse_area(Content&& content) {
  return MouseArea<Message>(Element<Message>(std::forward<Content>(content)));
}

}  // namespace toolkit
