#pragma once
// MenuButton: a split button. Its face shows a label and, in a strip at its right edge, a down
// arrow. A press on the label sends the button's own message at once; a press on the arrow drops
// down the list of further choices (the toolkit's drop-down menu, as pick lists use), and choosing
// one sends that choice's message. While the list is open, any press closes it and does nothing
// else; Escape closes it too. From the keyboard (Tab reaches it, a ring shows its focus) Space or
// Enter sends the label's message, Alt+Down or Down opens the list at its first choice, the arrows
// move in it, Enter or Space chooses and Tab closes it. The open flag, the hovered option and the
// look last drawn live in the widget's state, so rebuilding the view keeps an open list open.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/base/input_styles.hpp"
#include "app/base/labels.hpp"
#include "app/base/types.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

namespace menu_button {

inline constexpr float arrow_strip_width = 22;  // the arrow's strip at the right edge
inline constexpr float text_size = 13;          // label, arrow and list options
inline constexpr float button_height = 28.9f;   // unless the parent demands otherwise

// Where a point lies on the button.
enum class Zone : std::uint8_t { Outside = 0, Label = 1, Arrow = 2 };

// What the face shows: the list closed and the cursor away (Active) or over a zone (Hovered), or
// the list open, with the zone under the cursor (Outside when it is not over the button).
struct Status {
  enum class Kind : std::uint8_t { Active, Hovered, Open };
  Kind kind = Kind::Active;
  Zone zone = Zone::Outside;
  friend bool operator==(const Status&, const Status&) = default;
};

struct State : toolkit::FocusFlag {
  bool open = false;
  std::optional<std::size_t> hovered_option;
  std::optional<Status> last_status;  // recorded before each frame; the face draws it
  toolkit::menu::State list_state;    // the list's scroll position
};

// What a key does to the button (list closed) or its list (open): true when it takes the key. A
// key that sends the label's message sets `press`.
bool handle_key(State& state, const toolkit::Event& event, bool captured, bool& press);

// The status for the list's open flag and the cursor.
Status current_status(bool open, toolkit::Cursor cursor, const toolkit::Rectangle& bounds);

// Natural width: the label's UTF-8 byte count x 7.2 + 34, capped at the maximum width and raised
// to the minimum; height 28.9 capped and raised the same way. No children.
toolkit::Node layout(std::string_view label, const toolkit::Limits& limits);

// The face in the given status with the current theme's colours.
void draw(toolkit::Renderer& renderer, std::string_view label, Status status, const toolkit::Rectangle& bounds,
          const toolkit::Rectangle& viewport);

// The list's width: the widest option label + 16, and never narrower than the button.
float list_width(const toolkit::Metrics& metrics, std::span<const std::string> labels, float button_width);

}  // namespace menu_button

// The zone of a button with these bounds under the cursor: 0 outside, 2 in the arrow strip (the
// rightmost 22 px over the full height), 1 anywhere else inside.
menu_button::Zone menu_button_hit_test(toolkit::Cursor cursor, const toolkit::Rectangle& bounds);

template <class Message, class Option>
class MenuButton final : public toolkit::Widget<Message> {
 public:
  // `label` is shown as given (already translated); each option is listed by `option_label`.
  template <class OptionMessage, class OptionLabel>
  MenuButton(std::string label, Message message, std::vector<Option> options, OptionMessage option_message,
             OptionLabel option_label)
      : label_(std::move(label)),
        message_(std::move(message)),
        options_(std::move(options)),
        option_message_(std::move(option_message)) {
    for (const Option& option : options_) labels_.push_back(std::string(option_label(option)));
  }

  toolkit::Sizing size() const override { return {toolkit::Shrink, toolkit::Shrink}; }
  toolkit::Node layout(toolkit::Tree&, const toolkit::Metrics&, const toolkit::Limits& limits) override {
    return menu_button::layout(label_, limits);
  }
  void draw(const toolkit::Tree& tree, toolkit::Renderer& renderer, const toolkit::Theme& theme,
            const toolkit::InheritedStyle&, toolkit::Layout layout, toolkit::Cursor,
            const toolkit::Rectangle& viewport) const override {
    if (!layout.bounds().intersects(viewport)) return;
    const auto& state = tree.state.get<menu_button::State>();
    menu_button::draw(renderer, label_, state.last_status.value_or(menu_button::Status{}), layout.bounds(), viewport);
    if (state.focused) toolkit::focus::draw_ring(renderer, theme, layout.bounds(), 4);
  }
  toolkit::Tag tag() const override { return toolkit::Tag::of<menu_button::State>(); }
  toolkit::State state() const override { return toolkit::State::make<menu_button::State>(); }
  void operate(toolkit::Tree& tree, toolkit::Layout layout, toolkit::Operation& operation) override {
    operation.focusable(tree.state.get<menu_button::State>(), std::nullopt, layout.bounds());
  }

  void update(toolkit::Tree& tree, const toolkit::Event& event, toolkit::Layout layout, toolkit::Cursor cursor,
              toolkit::Shell<Message>& shell, const toolkit::Rectangle&) override {
    auto& state = tree.state.get<menu_button::State>();
    const toolkit::Rectangle bounds = layout.bounds();
    if (toolkit::focus::drop_on_press(state, event)) shell.request_redraw();
    if (toolkit::is_press(event))
      press(state, menu_button_hit_test(toolkit::event_cursor(event, cursor), bounds), shell);
    bool label = false;
    if (menu_button::handle_key(state, event, shell.is_event_captured(), label)) {
      if (label) shell.publish(message_);
      shell.capture_event();
      shell.request_redraw();
    }
    const menu_button::Status now = menu_button::current_status(state.open, cursor, bounds);
    if (toolkit::event_as<toolkit::window::RedrawRequested>(event)) {
      state.last_status = now;
    } else if (state.last_status && *state.last_status != now) {
      shell.request_redraw();
    }
  }
  toolkit::MouseInteraction mouse_interaction(const toolkit::Tree& tree, toolkit::Layout layout,
                                              toolkit::Cursor cursor, const toolkit::Rectangle&) const override {
    const bool open = tree.state.get<menu_button::State>().open;
    return open || cursor.is_over(layout.bounds()) ? toolkit::MouseInteraction::Pointer
                                                   : toolkit::MouseInteraction::None;
  }
  std::unique_ptr<toolkit::Overlay<Message>> overlay(toolkit::Tree& tree, toolkit::Layout layout,
                                                     const toolkit::Metrics& metrics,
                                                     toolkit::Vector translation) override {
    auto& state = tree.state.get<menu_button::State>();
    if (!state.open) return nullptr;
    const toolkit::Rectangle bounds = layout.bounds();
    // Each row is 13 x 1.3 + 8 + 8 = 32.9 px high.
    return toolkit::menu::Menu<Message>(state.list_state, labels_, state.hovered_option,
                                        [this](std::size_t i) { return option_message_(options_[i]); })
        .width(menu_button::list_width(metrics, labels_, bounds.width))
        .padding(toolkit::Padding(8))
        .text_size(menu_button::text_size)
        .style(menu_style)
        .overlay(bounds.position() + translation, bounds.height);
  }

 private:
  // The list, when open, has seen the press first and sent the choice under it, if any.
  void press(menu_button::State& state, menu_button::Zone zone, toolkit::Shell<Message>& shell) {
    if (state.open) {
      state.open = false;
      shell.capture_event();
      return;
    }
    if (shell.is_event_captured()) return;
    if (zone == menu_button::Zone::Label) {
      shell.publish(message_);
      shell.capture_event();
    } else if (zone == menu_button::Zone::Arrow) {
      state.open = true;
      state.hovered_option.reset();
      shell.capture_event();
    }
  }

  std::string label_;
  Message message_;
  std::vector<Option> options_;
  std::vector<std::string> labels_;
  std::function<Message(Option)> option_message_;
};

// The Add button over a file table: "common.add" sends `add_files`; its one option,
// "common.add_from_list", sends `add_from_list`. Texts are translated as the view is built.
template <class Message>
MenuButton<Message, AddMenuOption> add_menu_button(Message add_files, Message add_from_list) {
  return MenuButton<Message, AddMenuOption>(
      tr("common.add"), std::move(add_files), {AddMenuOption::FromList},
      [m = std::move(add_from_list)](AddMenuOption) { return m; }, add_menu_option_label);
}

// The Clear button of a tool page: "common.clear" sends `clear` (the page's ClearFiles, or
// ClearInput on the single-input pages); its one option, "common.clear_all_settings", sends
// `clear_settings`.
template <class Message>
MenuButton<Message, PanelMenuOption> clear_menu_button(Message clear, Message clear_settings) {
  return MenuButton<Message, PanelMenuOption>(
      tr("common.clear"), std::move(clear), {PanelMenuOption::ClearAllSettings},
      [m = std::move(clear_settings)](PanelMenuOption) { return m; }, panel_menu_option_label);
}

}  // namespace vintrelsheaf
