// PickList: a field showing the selected option (or a placeholder) with a down arrow; a press
// opens the drop-down menu of all options, a press on an option publishes on_select with it,
// and any press while open closes the list, as Escape does. From the keyboard (Tab reaches it, a
// ring shows its focus) Space, Enter or Alt+Down opens the list at the selected option, the arrows
// move in it, Enter or Space chooses, Escape closes and Tab closes it and moves on. The menu is as
// wide as its longest option (at least as wide as the field, never wider than the window); a
// chosen option longer than the field ends with an ellipsis before the arrow. The open flag, the
// hovered option and the list's scroll position live in the widget state. Its look is a function
// of its status (active, hovered, opened with or without the pointer over it); the menu has its
// own look.
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/focus.hpp"
#include "toolkit/style.hpp"
#include "toolkit/widgets/menu.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

namespace picker {
struct State : FocusFlag {
  menu::State menu;
  bool is_open = false;
  std::optional<std::size_t> hovered_option;
  bool is_hovered = false;  // the field, at the last event, so that a change asks for a redraw
};

// The message-independent part: metrics, layout and drawing of the field.
struct Field {
  std::vector<std::string> labels;
  std::optional<std::size_t> selected;
  std::string placeholder;
  Length width = Shrink;
  Padding padding{5, 10};
  float text_size = default_text_size();
  LineHeight line_height{};
  Font font{};

  Node layout(const Metrics& metrics, const Limits& limits) const;
  void draw(Renderer& renderer, const PickListStyle& look, const Rectangle& bounds, const Rectangle& viewport) const;
  // The shown label, cut to what the field leaves it before the arrow.
  std::string shown_label(const Metrics& metrics, const Rectangle& bounds) const;
};

// What a key does to a pick list's state: true when the list takes it.
bool handle_key(State& state, const Event& event, std::optional<std::size_t> selected);
}  // namespace picker

template <class Message, class T>
class PickList final : public Widget<Message> {
 public:
  template <class F, class L>
  PickList(std::vector<T> options, std::optional<T> selected, F on_select, L to_label)
      : options_(std::move(options)), on_select_(std::move(on_select)) {
    for (std::size_t i = 0; i < options_.size(); ++i) {
      field_.labels.push_back(std::string(to_label(options_[i])));
      if (selected && options_[i] == *selected) field_.selected = i;
    }
  }

  PickList placeholder(std::string p) && {
    field_.placeholder = std::move(p);
    return std::move(*this);
  }
  PickList width(Length w) && {
    field_.width = w;
    return std::move(*this);
  }
  PickList padding(Padding p) && {
    field_.padding = p;
    return std::move(*this);
  }
  PickList text_size(float s) && {
    field_.text_size = s;
    return std::move(*this);
  }
  PickList text_line_height(LineHeight lh) && {
    field_.line_height = lh;
    return std::move(*this);
  }
  PickList font(Font f) && {
    field_.font = f;
    return std::move(*this);
  }
  template <class F>
  PickList style(F f) && {
    style_ = make_style<PickListStyle, PickListStatus>(std::move(f));
    return std::move(*this);
  }
  template <class F>
  PickList menu_style(F f) && {
    menu_style_ = make_style<MenuStyle>(std::move(f));
    return std::move(*this);
  }

  Sizing size() const override { return {field_.width, Shrink}; }
  Node layout(Tree&, const Metrics& metrics, const Limits& limits) override { return field_.layout(metrics, limits); }
  void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout,
            Cursor cursor, const Rectangle& viewport) const override {
    if (!layout.bounds().intersects(viewport)) return;
    field_.draw(renderer, style_(theme, status(tree, layout, cursor)), layout.bounds(), viewport);
    if (tree.state.get<picker::State>().focused) focus::draw_ring(renderer, theme, layout.bounds());
  }
  Tag tag() const override { return Tag::of<picker::State>(); }
  State state() const override { return State::make<picker::State>(); }
  void operate(Tree& tree, Layout layout, Operation& operation) override {
    operation.focusable(tree.state.get<picker::State>(), std::nullopt, layout.bounds());
  }
  void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
              const Rectangle&) override {
    auto& state = tree.state.get<picker::State>();
    if (hover_changed(state.is_hovered, cursor, layout.bounds())) shell.request_redraw();
    if (focus::drop_on_press(state, event)) shell.request_redraw();
    if (event_as<keyboard::KeyPressed>(event)) {
      // An open list's menu saw the key first and published a choice if it was Enter on one.
      const bool was_open = state.is_open;
      if ((was_open || !shell.is_event_captured()) && picker::handle_key(state, event, field_.selected))
        shell.capture_event();
      if (was_open != state.is_open) shell.request_redraw();
      return;
    }
    if (!is_press(event)) return;
    if (state.is_open) {
      // The menu above saw the press first and published a choice if it was on one.
      state.is_open = false;
      shell.capture_event();
      shell.request_redraw();
    } else if (!shell.is_event_captured() && event_cursor(event, cursor).is_over(layout.bounds())) {
      state.is_open = true;
      state.hovered_option = field_.selected;
      state.menu.scroll = 0;
      shell.capture_event();
      shell.request_redraw();
    }
  }
  MouseInteraction mouse_interaction(const Tree&, Layout layout, Cursor cursor, const Rectangle&) const override {
    return cursor.is_over(layout.bounds()) ? MouseInteraction::Pointer : MouseInteraction::None;
  }
  std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                            Vector translation) override {
    auto& state = tree.state.get<picker::State>();
    if (!state.is_open) return nullptr;
    const Rectangle bounds = layout.bounds();
    menu::List widest;
    widest.labels = field_.labels;
    widest.padding = field_.padding;
    widest.text_size = field_.text_size;
    widest.line_height = field_.line_height;
    widest.font = field_.font;
    return menu::Menu<Message>(state.menu, field_.labels, state.hovered_option,
                               [this](std::size_t i) { return on_select_(options_[i]); })
        .width(std::max(bounds.width, widest.natural_width(metrics)))
        .padding(field_.padding)
        .text_size(field_.text_size)
        .text_line_height(field_.line_height)
        .font(field_.font)
        .style(menu_style_)
        .overlay(bounds.position() + translation, bounds.height);
  }

  PickListStatus status(const Tree& tree, Layout layout, Cursor cursor) const {
    const bool over = cursor.is_over(layout.bounds());
    if (tree.state.get<picker::State>().is_open) return {PickListStatus::Kind::Opened, over};
    return {over ? PickListStatus::Kind::Hovered : PickListStatus::Kind::Active, over};
  }

 private:
  std::vector<T> options_;
  std::function<Message(T)> on_select_;
  picker::Field field_;
  StyleFn<PickListStyle, PickListStatus> style_ = default_style::pick_list;
  StyleFn<MenuStyle> menu_style_ = default_style::menu;
};

// Labels come from `to_label(option)`; by default the option itself must convert to a string.
template <class Message, class T, class F>
PickList<Message, T> pick_list(std::vector<T> options, std::optional<T> selected, F on_select) {
  return PickList<Message, T>(std::move(options), std::move(selected), std::move(on_select),
                              [](const T& t) { return std::string(t); });
}
template <class Message, class T, class F, class L>
PickList<Message, T> pick_list(std::vector<T> options, std::optional<T> selected, F on_select, L to_label) {
  return PickList<Message, T>(std::move(options), std::move(selected), std::move(on_select), std::move(to_label));
}

}  // namespace toolkit
