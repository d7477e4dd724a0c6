// Checkbox and Radio: a box (with the toolkit's own check mark) or a circle (with a dot) and a
// label beside it. A press anywhere on them publishes, as Space or Enter does while one has the
// keyboard focus (shown as a ring): the checkbox its toggle of the new checked flag (without a
// toggle it is disabled and Tab passes it over), the radio its message. Their looks are functions
// of their status (active, hovered, disabled, with the checked/selected flag).
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/focus.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/text.hpp"

#include <functional>
#include <optional>

namespace toolkit {

namespace toggle {
// Lets the user press a mark with a label beside it, through two widgets built on one shared core.
// Each widget holds a Labelled, which keeps the settings and makes the layout, and draws its own
// kind of mark in that layout's first child. Focus and hover live in the tree's State, while the
// checked or selected flag is part of the widget and is not changed by a press. update first
// follows the hover, then asks pressed about the event, and on true publishes a message and
// captures the event.
struct State : FocusFlag {
  bool is_hovered = false;  // at the last event, so that a change asks for a redraw
};

// What a press of the pointer or of Space or Enter (while focused) does to a toggle: true when
// it presses the toggle; the focus goes with a pointer press.
bool pressed(State& state, const Event& event, Cursor cursor, const Rectangle& bounds, bool captured, bool& redraw);

// Geometry shared by checkboxes and radios: a square mark of `size` and a label after it.
struct Labelled {
  std::string label;
  float size = 16;
  float spacing = 8;
  float text_size = default_text_size();
  LineHeight line_height{};
  Font font{};
  Wrapping wrapping = Wrapping::Word;
  // The widgets report this as their width rule, while their height is Shrink whatever is set
  // here.
  Length width = Shrink;

  Text label_text() const;
  // The widgets take child 0 of this node as the mark's box, so the mark has to stay the first
  // child.
  Node layout(const Metrics& metrics, const Limits& limits) const;
  // The caller settles the colour first: the style's own text colour, or the inherited one when
  // the style sets none.
  void draw_label(Renderer& renderer, Color color, Layout layout, const Rectangle& viewport) const;
};
void draw_check(Renderer& renderer, const Rectangle& box, const CheckboxStyle& look, bool checked);
void draw_radio(Renderer& renderer, const Rectangle& circle, const RadioStyle& look, bool selected);
}  // namespace toggle

// Written as a macro so that each setter returns the concrete widget: after size(20) the chain
// still has a Checkbox, and on_toggle can follow. The class using it needs a member called
// labelled_. The setters work on temporaries only, so a named widget has to go through std::move
// first.
#define TOOLKIT_LABELLED_SETTERS(Self)     \
  Self size(float s)&& {                   \
    labelled_.size = s;                    \
    return std::move(*this);               \
  }                                        \
  Self spacing(float s)&& {                \
    labelled_.spacing = s;                 \
    return std::move(*this);               \
  }                                        \
  Self text_size(float s)&& {              \
    labelled_.text_size = s;               \
    return std::move(*this);               \
  }                                        \
  Self text_line_height(LineHeight lh)&& { \
    labelled_.line_height = lh;            \
    return std::move(*this);               \
  }                                        \
  Self font(Font f)&& {                    \
    labelled_.font = f;                    \
    return std::move(*this);               \
  }                                        \
  Self text_wrapping(Wrapping w)&& {       \
    labelled_.wrapping = w;                \
    return std::move(*this);               \
  }                                        \
  Self width(Length w)&& {                 \
    labelled_.width = w;                   \
    return std::move(*this);               \
  }

template <class Message>
class Checkbox final : public Widget<Message> {
 public:
  Checkbox(std::string label, bool checked) : checked_(checked) { labelled_.label = std::move(label); }

  template <class F>
  Checkbox on_toggle(F f) && {
    // Setting this is what enables the checkbox: drawing, focus, events and the pointer's shape
    // all test whether on_toggle_ holds a value. std::function needs a copyable callable, so a
    // lambda that captures a move-only object does not compile here.
    on_toggle_ = std::function<Message(bool)>(std::move(f));
    return std::move(*this);
  }
  TOOLKIT_LABELLED_SETTERS(Checkbox)
  template <class F>
  Checkbox style(F f) && {
    style_ = make_style<CheckboxStyle, CheckboxStatus>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return {labelled_.width, Shrink}; }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override {
    return labelled_.layout(metrics, limits);
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    // Nothing is drawn for a widget wholly outside the visible part.
    if (!layout.bounds().intersects(viewport)) return;
    // The look follows the cursor given to this draw; is_hovered in the state serves only to
    // notice when a redraw is due.
    const CheckboxStyle look = style_(theme, status(layout, cursor));
    toggle::draw_check(renderer, layout.child(0).bounds(), look, checked_);
    labelled_.draw_label(renderer, look.text_color.value_or(style.text_color), layout, viewport);
    if (on_toggle_ && tree.state.get<toggle::State>().focused) focus::draw_ring(renderer, theme, layout.bounds());
  }
  // The tag, the state made below and each get call have to name the same type, so change them
  // together.
  Tag tag() const override { return Tag::of<toggle::State>(); }
  State state() const override { return State::make<toggle::State>(); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    if (on_toggle_) operation.focusable(tree.state.get<toggle::State>(), std::nullopt, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle&) override {
    // hover_changed stands to the left of the && below so that it runs for a disabled checkbox too
    // and keeps is_hovered current.
    auto& state = tree.state.get<toggle::State>();
    // A disabled checkbox looks the same under the pointer.
    if (hover_changed(state.is_hovered, cursor, layout.bounds()) && on_toggle_) shell.request_redraw();
    // A checkbox can lose its toggle in a later view while it still has the focus, so the focus is
    // dropped here. Returning now also leaves the event uncaptured for other widgets.
    if (!on_toggle_) {
      state.focused = false;
      return;
    }
    bool redraw = false;
    const bool press = toggle::pressed(state, event, cursor, layout.bounds(), shell.is_event_captured(), redraw);
    // Kept apart from the press, since an event may call for a redraw without pressing the toggle.
    if (redraw) shell.request_redraw();
    if (press) {
      // A checked box publishes the toggle of false, an unchecked one that of true. checked_
      // itself stays as it is, so a second press on this same widget object would publish the same
      // value again.
      shell.publish((*on_toggle_)(!checked_));
      shell.capture_event();
    }
  }
  MouseInteraction mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const override {
    return on_toggle_ && cursor.is_over(layout.bounds()) ? MouseInteraction::Pointer : MouseInteraction::None;
  }

  CheckboxStatus status(Layout layout, Cursor cursor) const {
    // Tested before the cursor, so a disabled checkbox does not report Hovered; the checked flag
    // is passed on in either case.
    if (!on_toggle_) return {CheckboxStatus::Kind::Disabled, checked_};
    return {cursor.is_over(layout.bounds()) ? CheckboxStatus::Kind::Hovered : CheckboxStatus::Kind::Active, checked_};
  }

 private:
  toggle::Labelled labelled_;
  bool checked_;
  std::optional<std::function<Message(bool)>> on_toggle_;
  StyleFn<CheckboxStyle, CheckboxStatus> style_ = default_style::checkbox;
};

// One choice out of several, each radio comparing its own value with the application's current
// one. Radios know nothing of each other: choosing one clears the rest only when the application
// builds them again with the new selection. There is no disabled state, so focus and presses are
// open to each of them.
template <class Message>
class Radio final : public Widget<Message> {
 public:
  // Selected when `value` equals `selected`; a press publishes `on_click(value)`.
  template <class V, class F>
  Radio(std::string label, const V& value, const std::optional<V>& selected, F on_click)
      : selected_(selected && *selected == value), message_(on_click(value)) {
    labelled_.label = std::move(label);
  }

  TOOLKIT_LABELLED_SETTERS(Radio)
  template <class F>
  Radio style(F f) && {
    style_ = make_style<RadioStyle, RadioStatus>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return {labelled_.width, Shrink}; }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override {
    return labelled_.layout(metrics, limits);
  }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    if (!layout.bounds().intersects(viewport)) return;
    const RadioStyle look = style_(theme, status(layout, cursor));
    toggle::draw_radio(renderer, layout.child(0).bounds(), look, selected_);
    labelled_.draw_label(renderer, look.text_color.value_or(style.text_color), layout, viewport);
    if (tree.state.get<toggle::State>().focused) focus::draw_ring(renderer, theme, layout.bounds());
  }
  Tag tag() const override { return Tag::of<toggle::State>(); }
  State state() const override { return State::make<toggle::State>(); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    operation.focusable(tree.state.get<toggle::State>(), std::nullopt, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle&) override {
    auto& state = tree.state.get<toggle::State>();
    if (hover_changed(state.is_hovered, cursor, layout.bounds())) shell.request_redraw();
    bool redraw = false;
    const bool press = toggle::pressed(state, event, cursor, layout.bounds(), shell.is_event_captured(), redraw);
    if (redraw) shell.request_redraw();
    if (press) {
      // selected_ is not consulted, so pressing the radio that is already selected publishes its
      // message again.
      shell.publish(message_);
      shell.capture_event();
    }
  }
  MouseInteraction mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const override {
    return cursor.is_over(layout.bounds()) ? MouseInteraction::Pointer : MouseInteraction::None;
  }

  RadioStatus status(Layout layout, Cursor cursor) const {
    return {cursor.is_over(layout.bounds()) ? RadioStatus::Kind::Hovered : RadioStatus::Kind::Active, selected_};
  }

 private:
  toggle::Labelled labelled_;
  // With value 2, a selection of 2 gives true; a selection of 3, or an empty one, gives false.
  bool selected_;
  // Made in the constructor by calling on_click(value) once, whether or not a press ever comes, so
  // on_click should only build a message and have no side effects. It is published without being
  // moved from, which keeps it ready for the next press.
  Message message_;
  StyleFn<RadioStyle, RadioStatus> style_ = default_style::radio;
};

#undef TOOLKIT_LABELLED_SETTERS

// Message cannot be deduced from the arguments, so the call has to name it. The result is disabled
// until on_toggle is called on it.
template <class Message>
Checkbox<Message> checkbox(std::string label, bool checked) {
  return Checkbox<Message>(std::move(label), checked);
}

// V is deduced from both value and selected, so the two must agree: an int value needs a
// std::optional<int>, and a bare int or std::nullopt in its place does not compile.
template <class Message, class V, class F>
Radio<Message> radio(std::string label, const V& value, const std::optional<V>& selected, F on_click) {
  return Radio<Message>(std::move(label), value, selected, std::move(on_click));
}

}  // namespace toolkit
