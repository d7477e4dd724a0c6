// The drop-down menu overlay that pick lists open, also usable by a program's own widgets (a
// split button's list): a list of labelled options that drops from a control, below it when
// the list fits there or there is more room below, above it otherwise, never taller than the
// room and kept inside the window (scrolled by the wheel when cut short, never wider than the
// window). Hovering tracks the option under the cursor, as the up and down arrows (Home, End) do
// from the keyboard, scrolling it into view; a press on an option, or Enter or Space on the
// highlighted one, publishes on_selected with its index. The caller closes the list (it sees the
// press and the key too).
#pragma once

#include "toolkit/element.hpp"
#include "toolkit/style.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit::menu {

// Kept by the owner between frames: how far the list is scrolled.
struct State {
  float scroll = 0;
  bool reveal = false;  // scroll the highlighted option into view when next placed
};

// The message-independent part: labels, metrics and placement.
struct List {
  std::vector<std::string> labels;
  float width = 0;
  Padding padding{5, 10};
  float text_size = default_text_size();
  LineHeight line_height{};
  Font font{};
  Point position{};         // the control's top-left corner in window coordinates
  float target_height = 0;  // the control's height

  float option_height() const { return line_height.to_pixels(text_size) + padding.vertical(); }
  // Where the list goes in a window of this size (see the file comment).
  Rectangle place(Size window) const;
  std::optional<std::size_t> option_at(const Rectangle& bounds, const State& state, Point p) const;
  // The scroll that shows option `index` in a list `height` high, moving as little as it can.
  float scroll_to_show(std::size_t index, float height, float scroll) const;
  // The widest label with the padding beside it: the width that shows every label whole.
  float natural_width(const Metrics& metrics) const;
  void draw(Renderer& renderer, const MenuStyle& look, const Rectangle& bounds, const State& state,
            std::optional<std::size_t> hovered) const;
};

template <class Message>
class MenuOverlay final : public Overlay<Message> {
 public:
  MenuOverlay(List list, State& state, std::optional<std::size_t>& hovered,
              std::function<Message(std::size_t)> on_selected, StyleFn<MenuStyle> style)
      : list_(std::move(list)),
        state_(&state),
        hovered_(&hovered),
        on_selected_(std::move(on_selected)),
        style_(std::move(style)) {}

  Node layout(const Metrics&, Size window) override {
    const Rectangle r = list_.place(window);
    if (std::exchange(state_->reveal, false) && *hovered_)
      state_->scroll = list_.scroll_to_show(**hovered_, r.height, state_->scroll);
    Node n(r.size());
    n.position = r.position();
    return n;
  }
  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout, Cursor) const override {
    list_.draw(renderer, style_(theme), layout.bounds(), *state_, *hovered_);
  }
  void update(const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell) override {
    const Rectangle bounds = layout.bounds();
    if (const auto* key = event_as<keyboard::KeyPressed>(event)) {
      if (handle_key(*key, bounds, shell)) {
        shell.capture_event();
        shell.request_redraw();
      }
      return;
    }
    if (event_as<mouse::CursorMoved>(event) || event_as<touch::FingerPressed>(event)) {
      const Cursor at = event_cursor(event, cursor);
      if (at.is_over(bounds)) {
        auto option = list_.option_at(bounds, *state_, *at.position());
        if (option != *hovered_) shell.request_redraw();
        if (option) *hovered_ = option;
      }
    }
    if (is_press(event) && event_cursor(event, cursor).is_over(bounds)) {
      const Cursor at = event_cursor(event, cursor);
      if (auto option = list_.option_at(bounds, *state_, *at.position())) {
        shell.publish(on_selected_(*option));
      }
      shell.capture_event();
    } else if (auto* w = event_as<mouse::WheelScrolled>(event); w && cursor.is_over(bounds)) {
      const float unit = w->delta.unit == mouse::ScrollDelta::Unit::Lines ? list_.option_height() : 1.f;
      const float total = list_.option_height() * float(list_.labels.size());
      const float max = std::max(total - bounds.height, 0.f);
      state_->scroll = std::clamp(state_->scroll - w->delta.y * unit, 0.f, max);
      shell.capture_event();
      shell.request_redraw();
    }
  }
  MouseInteraction mouse_interaction(Layout layout, Cursor cursor) const override {
    return cursor.is_over(layout.bounds()) ? MouseInteraction::Pointer : MouseInteraction::None;
  }

 private:
  // The keys of an open list; true for the ones it takes.
  bool handle_key(const keyboard::KeyPressed& press, const Rectangle& bounds, Shell<Message>& shell) {
    using keyboard::Named;
    const std::size_t n = list_.labels.size();
    if (n == 0 || press.modifiers.control || press.modifiers.logo) return false;
    const auto& key = press.key;
    std::optional<std::size_t>& hovered = *hovered_;
    if (key.is(Named::Enter) || key.is(Named::Space)) {
      if (hovered && *hovered < n) shell.publish(on_selected_(*hovered));
      return true;
    }
    if (key.is(Named::ArrowDown)) hovered = hovered ? std::min(*hovered + 1, n - 1) : 0;
    else if (key.is(Named::ArrowUp)) hovered = hovered && *hovered > 0 ? *hovered - 1 : 0;
    else if (key.is(Named::Home)) hovered = 0;
    else if (key.is(Named::End)) hovered = n - 1;
    else return false;
    state_->scroll = list_.scroll_to_show(*hovered, bounds.height, state_->scroll);
    return true;
  }

  List list_;
  State* state_;
  std::optional<std::size_t>* hovered_;
  std::function<Message(std::size_t)> on_selected_;
  StyleFn<MenuStyle> style_;
};

// A drop-down list builder: the owner keeps the state and the hovered option between frames.
template <class Message>
class Menu {
 public:
  Menu(State& state, std::vector<std::string> labels, std::optional<std::size_t>& hovered,
       std::function<Message(std::size_t)> on_selected)
      : state_(&state), hovered_(&hovered), on_selected_(std::move(on_selected)) {
    list_.labels = std::move(labels);
  }

  Menu width(float w) && {
    list_.width = w;
    return std::move(*this);
  }
  Menu padding(Padding p) && {
    list_.padding = p;
    return std::move(*this);
  }
  Menu text_size(float s) && {
    list_.text_size = s;
    return std::move(*this);
  }
  Menu text_line_height(LineHeight lh) && {
    list_.line_height = lh;
    return std::move(*this);
  }
  Menu font(Font f) && {
    list_.font = f;
    return std::move(*this);
  }
  template <class F>
  Menu style(F f) && {
    style_ = make_style<MenuStyle>(std::move(f));
    return std::move(*this);
  }

  // The overlay dropping from a control at `position` (window coordinates) that is
  // `target_height` high.
  std::unique_ptr<Overlay<Message>> overlay(Point position, float target_height) && {
    list_.position = position;
    list_.target_height = target_height;
    return std::make_unique<MenuOverlay<Message>>(std::move(list_), *state_, *hovered_, std::move(on_selected_),
                                                  std::move(style_));
  }

 private:
  List list_;
  State* state_;
  std::optional<std::size_t>* hovered_;
  std::function<Message(std::size_t)> on_selected_;
  StyleFn<MenuStyle> style_ = default_style::menu;
};

}  // namespace toolkit::menu
