// TextInput: a one-line editable field. The application owns the value: every edit publishes
// the whole new text through on_input (without it the field is disabled), Enter publishes
// on_submit. The field keeps its focus, caret and selection in its widget state: typing,
// Backspace/Delete (Ctrl: by word), arrows with Shift to select (Ctrl: by word), Home/End,
// Ctrl+A/C/X/V with the clipboard, mouse placing and drag-selecting, input-method
// composition. A secure field shows bullets and never copies its text out. The field takes only
// the keys it uses: other shortcuts (Ctrl with another letter), Tab, the up and down arrows and
// the function keys go on to the window's shortcuts, and Enter too when there is no on_submit.
// `focus_on_appear` gives the field the focus when it first shows (a popup's field). A field that
// `keeps_typed` shows what the user typed for as long as it has the focus, even where the
// application stores another value for it (a number field that stores 1 for an empty or
// unreadable text), and the application's value once the focus leaves; a value the application
// changes by itself meanwhile replaces the typed text.
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/text_editing.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace toolkit {

namespace editing {

struct State final : Focusable {
  State() = default;
  explicit State(bool wants_focus) : focus_requested(wants_focus) {}

  bool focused = false;
  bool focus_requested = false;  // asked for the focus as it appeared, not yet granted
  Caret caret{};
  bool dragging = false;
  keyboard::Modifiers modifiers{};
  std::optional<std::string> preedit;
  bool is_hovered = false;  // at the last event, so that a change asks for a redraw
  // A field that keeps what was typed: the text as typed, the application's value in the last
  // view, and whether an edit was published that the next view answers.
  std::optional<std::string> typed;
  std::string answered;
  bool awaiting = false;

  bool is_focused() const override { return focused; }
  void focus() override {
    focused = true;
    caret = Caret{std::string::npos, std::nullopt};  // at the end, once clamped to the value
  }
  void unfocus() override {
    focused = false;
    dragging = false;
    preedit.reset();
    typed.reset();
    awaiting = false;
  }
  bool take_focus_request() override { return std::exchange(focus_requested, false); }
};

// The part of a field's look and behaviour that does not depend on the message type.
struct Field {
  std::string placeholder;
  std::string value;
  bool secure = false;
  Font font{};
  float size = default_text_size();
  LineHeight line_height{};
  Padding padding{5};
  Length width = Fill;

  Paragraph line(std::string_view content) const;
  float line_pixels() const { return line_height.to_pixels(size); }
  Node layout(const Metrics& metrics, const Limits& limits) const;
  // What the field shows (bullets for a secure field) and where its caret then is.
  std::string shown() const;
  std::size_t shown_index(std::size_t index) const;
  std::size_t value_index(std::size_t shown) const;
  // How far the text is scrolled left so that the caret stays visible.
  float scroll(const Metrics& metrics, const State& state, float area_width) const;
  // The value index under the horizontal position `x` (window coordinates).
  std::size_t index_at(const Metrics& metrics, const State& state, const Rectangle& area, float x) const;
  void draw(const State& state, Renderer& renderer, const TextInputStyle& look, Layout layout) const;
  Rectangle caret_rect(const Metrics& metrics, const State& state, const Rectangle& area) const;
};

// What an edit did.
enum class Outcome : std::uint8_t { None, Handled, Changed, Submitted, Ignored };

// Handles one keyboard or input-method event of a focused field; the value changes in place.
Outcome handle_key(Field& field, State& state, const Event& event, Clipboard& clipboard);

}  // namespace editing

template <class Message>
class TextInput final : public Widget<Message> {
 public:
  TextInput(std::string placeholder, std::string value) {
    field_.placeholder = std::move(placeholder);
    field_.value = std::move(value);
  }

  template <class F>
  TextInput on_input(F f) && {
    on_input_ = std::function<Message(std::string)>(std::move(f));
    return std::move(*this);
  }
  TextInput on_submit(Message m) && {
    on_submit_ = std::move(m);
    return std::move(*this);
  }
  TextInput secure(bool s) && {
    field_.secure = s;
    return std::move(*this);
  }
  TextInput font(Font f) && {
    field_.font = f;
    return std::move(*this);
  }
  TextInput size(float s) && {
    field_.size = s;
    return std::move(*this);
  }
  TextInput line_height(LineHeight lh) && {
    field_.line_height = lh;
    return std::move(*this);
  }
  TextInput padding(Padding p) && {
    field_.padding = p;
    return std::move(*this);
  }
  TextInput width(Length w) && {
    field_.width = w;
    return std::move(*this);
  }
  TextInput id(WidgetId id) && {
    id_ = std::move(id);
    return std::move(*this);
  }
  TextInput focus_on_appear(bool f = true) && {
    focus_on_appear_ = f;
    return std::move(*this);
  }
  TextInput keeps_typed(bool k = true) && {
    keeps_typed_ = k;
    return std::move(*this);
  }
  template <class F>
  TextInput style(F f) && {
    style_ = make_style<TextInputStyle, TextInputStatus>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return {field_.width, Shrink}; }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override { return field_.layout(metrics, limits); }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    if (!layout.bounds().intersects(viewport)) return;
    const auto& state = tree.state.get<editing::State>();
    const TextInputStyle look = style_(theme, status(state, layout, cursor));
    if (keeps_typed_ && state.focused && state.typed) {
      editing::Field shown = field_;
      shown.value = *state.typed;
      shown.draw(state, renderer, look, layout);
    } else {
      field_.draw(state, renderer, look, layout);
    }
  }
  Tag tag() const override { return Tag::of<editing::State>(); }
  State state() const override {
    State s = State::make<editing::State>(focus_on_appear_ && on_input_.has_value());
    s.get<editing::State>().answered = field_.value;
    return s;
  }
  // A new view: the answer to the edit published last, or a value the application set itself,
  // which replaces what was typed.
  void diff(Tree& tree) const override {
    tree.children.clear();
    if (!keeps_typed_) return;
    auto& state = tree.state.get<editing::State>();
    if (!std::exchange(state.awaiting, false) && field_.value != state.answered) state.typed.reset();
    state.answered = field_.value;
  }
  // A disabled field takes no focus.
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    if (on_input_) operation.focusable(tree.state.get<editing::State>(), id_, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle&) override {
    auto& state = tree.state.get<editing::State>();
    const Rectangle bounds = layout.bounds();
    const Rectangle area = layout.child(0).bounds();
    const Metrics& metrics = shell.metrics();
    if (hover_changed(state.is_hovered, cursor, bounds) && on_input_) shell.request_redraw();
    if (!on_input_) {
      if (state.focused) state.unfocus();
      return;
    }
    if (keeps_typed_ && state.focused && state.typed) field_.value = *state.typed;
    if (is_press(event)) {
      const Cursor at = event_cursor(event, cursor);
      if (at.is_over(bounds) && !shell.is_event_captured()) {
        const bool extend = state.focused && state.modifiers.shift;
        if (!state.focused) state.caret = {};
        state.focused = true;
        state.caret.clamp(field_.value);
        editing::move_to(state.caret, field_.index_at(metrics, state, area, at.position()->x), extend);
        state.dragging = event_as<mouse::ButtonPressed>(event) != nullptr;
        shell.capture_event();
        shell.request_redraw();
      } else if (state.focused) {
        state.unfocus();
        shell.request_redraw();
      }
      return;
    }
    if (is_release(event)) {
      state.dragging = false;
      return;
    }
    if (event_as<mouse::CursorMoved>(event)) {
      if (state.dragging && cursor.position()) {
        editing::move_to(state.caret, field_.index_at(metrics, state, area, cursor.position()->x), true);
        shell.capture_event();
        shell.request_redraw();
      }
      return;
    }
    if (event_as<window::RedrawRequested>(event)) {
      if (state.focused) shell.request_input_method({field_.caret_rect(metrics, state, area), field_.secure});
      return;
    }
    if (auto* m = event_as<keyboard::ModifiersChanged>(event)) {
      state.modifiers = m->modifiers;
      return;
    }
    if (!state.focused) return;
    const std::string before = field_.value;
    switch (editing::handle_key(field_, state, event, shell.clipboard())) {
      case editing::Outcome::Ignored:
      case editing::Outcome::None: return;
      case editing::Outcome::Changed:
        if (field_.value != before) {
          shell.publish((*on_input_)(field_.value));
          if (keeps_typed_) {
            state.typed = field_.value;
            state.awaiting = true;
          }
        }
        break;
      case editing::Outcome::Submitted:
        if (!on_submit_) return;
        shell.publish(*on_submit_);
        break;
      case editing::Outcome::Handled: break;
    }
    shell.capture_event();
    shell.request_redraw();
  }
  MouseInteraction mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const override {
    return on_input_ && cursor.is_over(layout.bounds()) ? MouseInteraction::Text : MouseInteraction::None;
  }

  TextInputStatus status(const editing::State& state, Layout layout, Cursor cursor) const {
    const bool over = cursor.is_over(layout.bounds());
    if (!on_input_) return {TextInputStatus::Kind::Disabled, false};
    if (state.focused) return {TextInputStatus::Kind::Focused, over};
    return {over ? TextInputStatus::Kind::Hovered : TextInputStatus::Kind::Active, over};
  }

 private:
  editing::Field field_;
  std::optional<std::function<Message(std::string)>> on_input_;
  std::optional<Message> on_submit_;
  std::optional<WidgetId> id_;
  bool focus_on_appear_ = false;
  bool keeps_typed_ = false;
  StyleFn<TextInputStyle, TextInputStatus> style_ = default_style::text_input;
};

template <class Message>
TextInput<Message> text_input(std::string placeholder, std::string value) {
  return TextInput<Message>(std::move(placeholder), std::move(value));
}

}  // namespace toolkit
