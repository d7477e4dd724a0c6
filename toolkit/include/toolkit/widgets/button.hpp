// Button: content in a padded box that publishes its message when pressed and released over
// it, or when Space or Enter is pressed while it has the keyboard focus (Tab reaches every enabled
// button; the focus shows as a ring). Without a message it is disabled: drawn in its disabled look,
// inert and passed over by Tab. Its look is a function of its status (active, hovered, pressed,
// disabled).
#pragma once

#include "toolkit/focus.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/single_child.hpp"

#include <optional>
#include <utility>

namespace toolkit {

struct ButtonState : FocusFlag {
  bool is_pressed = false;
  bool is_hovered = false;  // at the last event, so that a change asks for a redraw
};

template <class Message>
class Button final : public SingleChild<Message> {
  using Base = SingleChild<Message>;
  using Base::content_;

 public:
  explicit Button(Element<Message> content)
      : Base(std::move(content)), sizing_(ContentSizing::around(content_.widget().size())) {}

  Button on_press(Message m) && {
    on_press_ = std::move(m);
    return std::move(*this);
  }
  Button on_press_maybe(std::optional<Message> m) && {
    on_press_ = std::move(m);
    return std::move(*this);
  }
  // Unset, a side is Shrink unless the content fills it (then as the content); see ContentSizing.
  Button width(Length w) && {
    sizing_.set_width(w);
    return std::move(*this);
  }
  Button height(Length h) && {
    sizing_.set_height(h);
    return std::move(*this);
  }
  Button padding(Padding p) && {
    padding_ = p;
    return std::move(*this);
  }
  Button clip(bool c) && {
    clip_ = c;
    return std::move(*this);
  }
  template <class F>
  Button style(F f) && {
    style_ = make_style<ButtonStyle, ButtonStatus>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return sizing_.sizing(); }
  Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) override {
    return layout::padded(limits, sizing_.width(), sizing_.height(), padding_, Alignment::Start, Alignment::Start,
                          [&](const Limits& l) { return content_.widget().layout(tree.children[0], metrics, l); });
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    const Rectangle bounds = layout.bounds();
    if (!bounds.intersects(viewport)) return;
    const ButtonStyle look = style_(theme, status(tree, bounds, cursor));
    if (look.background || look.border.width > 0 || look.shadow.color.a > 0) {
      renderer.fill_quad(Quad{bounds, look.border, look.shadow, look.snap},
                         look.background.value_or(Color::transparent()));
    }
    const InheritedStyle inner{look.text_color};
    const Rectangle content_viewport = clip_ ? bounds.intersection(viewport) : viewport;
    if (clip_) renderer.start_layer(content_viewport);
    content_.widget().draw(tree.children[0], renderer, theme, inner, layout.child(0), cursor, content_viewport);
    if (clip_) renderer.end_layer();
    if (on_press_ && tree.state.get<ButtonState>().focused)
      focus::draw_ring(renderer, theme, bounds, look.border.radius.top_left);
  }
  Tag tag() const override { return Tag::of<ButtonState>(); }
  State state() const override { return State::make<ButtonState>(); }
  // The content's own focusable widgets come first; a disabled button takes no focus.
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    Base::operate(tree, layout, operation);
    if (on_press_) operation.focusable(tree.state.get<ButtonState>(), std::nullopt, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle& viewport) override {
    Base::update(tree, event, layout, cursor, shell, viewport);
    auto& state = tree.state.get<ButtonState>();
    const Rectangle bounds = layout.bounds();
    if (hover_changed(state.is_hovered, cursor, bounds) && on_press_) shell.request_redraw();
    if (focus::drop_on_press(state, event) || (!on_press_ && std::exchange(state.focused, false)))
      shell.request_redraw();
    if (shell.is_event_captured()) return;
    if (state.focused && focus::is_activation(event)) {
      shell.publish(*on_press_);
      shell.capture_event();
      return;
    }
    const Cursor at = event_cursor(event, cursor);
    if (is_press(event)) {
      if (on_press_ && at.is_over(bounds)) {
        state.is_pressed = true;
        shell.capture_event();
        shell.request_redraw();
      }
    } else if (is_release(event)) {
      if (state.is_pressed) {
        state.is_pressed = false;
        shell.request_redraw();
        if (on_press_ && at.is_over(bounds) && event_as<touch::FingerLost>(event) == nullptr) {
          shell.publish(*on_press_);
          shell.capture_event();
        }
      }
    }
  }
  MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                     const Rectangle& viewport) const override {
    const MouseInteraction inner = Base::mouse_interaction(tree, layout, cursor, viewport);
    if (inner != MouseInteraction::None) return inner;
    return on_press_ && cursor.is_over(layout.bounds()) ? MouseInteraction::Pointer : MouseInteraction::None;
  }

  // The status the look is chosen by.
  ButtonStatus status(const Tree& tree, const Rectangle& bounds, Cursor cursor) const {
    if (!on_press_) return ButtonStatus::Disabled;
    if (tree.state.get<ButtonState>().is_pressed) return ButtonStatus::Pressed;
    return cursor.is_over(bounds) ? ButtonStatus::Hovered : ButtonStatus::Active;
  }

 private:
  std::optional<Message> on_press_;
  ContentSizing sizing_;
  Padding padding_{5, 10};
  bool clip_ = false;
  StyleFn<ButtonStyle, ButtonStatus> style_ = default_style::button;
};

template <class Message, class Content>
Button<Message> button(Content&& content) {
  return Button<Message>(Element<Message>(std::forward<Content>(content)));
}

}  // namespace toolkit
