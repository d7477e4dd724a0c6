// UserInterface: the headless heart of a window. It holds the current root element, the
// widget state tree kept across view rebuilds and the layout for the window's size, and it
// routes events: overlays (drop-down menus, tooltips, popups) see each event first, topmost
// first, then every widget of the tree in order; an overlay under the cursor hides the cursor
// from what lies below. A runtime drives it: rebuild(view) after updates, update(events) to
// get the published messages and each event's captured status, draw(renderer) for a frame,
// mouse_interaction(cursor) for the cursor shape.
//
// The keyboard focus: Tab that no widget took moves it to the next focusable widget in view
// order (Shift+Tab to the previous one), round from the last to the first, and scrolls it into
// view; a widget that asks for the focus as it appears (a field of a popup that just opened)
// gets it when the view that holds it is built.
#pragma once

#include "toolkit/element.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

namespace toolkit {

template <class Message>
struct UpdateResult {
  std::vector<Message> messages;
  std::vector<EventStatus> statuses;  // one per event, in order
  bool redraw_requested = false;
  std::optional<InputMethodRequest> input_method;  // a focused field's caret, if any
};

template <class Message>
class UserInterface {
 public:
  // `window` is the window's size in logical pixels; `scale_factor` physical pixels per logical.
  UserInterface(const Metrics& metrics, Size window, float scale_factor = 1)
      : metrics_(&metrics), window_(window), scale_(scale_factor) {}

  // Replaces the root: the kept state tree is diffed against it, then it is laid out.
  void rebuild(Element<Message> root) {
    root_.emplace(std::move(root));
    if (has_tree_) tree_.diff(root_->widget());
    else tree_ = Tree::of(root_->widget());
    has_tree_ = true;
    relayout();
    operation::grant_focus_request(focusables());
  }
  void resize(Size window, float scale_factor) {
    window_ = window;
    scale_ = scale_factor;
    if (root_) relayout();
  }
  Size window() const { return window_; }
  float scale_factor() const { return scale_; }
  const Node& layout() const { return layout_; }
  Tree& tree() { return tree_; }

  UpdateResult<Message> update(std::span<const Event> events, Cursor cursor, Clipboard& clipboard) {
    UpdateResult<Message> result;
    if (!root_) return result;
    for (const Event& event : events) {
      ShellFlags flags;
      Shell<Message> shell(result.messages, flags, clipboard, *metrics_);
      Cursor base = cursor;
      {
        Overlays overlays = collect_overlays();
        Cursor c = cursor;
        for (std::size_t i = overlays.items.size(); i-- > 0;) {
          Layout l(*overlays.nodes[i]);
          overlays.items[i]->update(event, l, c, shell);
          if (c.position() && overlays.items[i]->is_over(l, *c.position())) c = Cursor::unavailable();
        }
        base = c;
      }
      root_->widget().update(tree_, event, Layout(layout_), base, shell, window_rect());
      if (is_press(event)) last_focus_.reset();
      if (!flags.captured && is_focus_key(event) && move_focus(is_shifted(event))) {
        flags.captured = true;
        flags.redraw_requested = true;
      }
      result.statuses.push_back(flags.captured ? EventStatus::Captured : EventStatus::Ignored);
      result.redraw_requested |= flags.redraw_requested;
      if (flags.input_method) result.input_method = flags.input_method;
      if (flags.layout_invalidated) relayout();
    }
    return result;
  }

  void draw(Renderer& renderer, const Theme& theme, const InheritedStyle& style, Cursor cursor) {
    if (!root_) return;
    Overlays overlays = collect_overlays();
    Cursor base = cursor;
    for (std::size_t i = overlays.items.size(); i-- > 0;)
      if (base.position() && overlays.items[i]->is_over(Layout(*overlays.nodes[i]), *base.position()))
        base = Cursor::unavailable();
    root_->widget().draw(tree_, renderer, theme, style, Layout(layout_), base, window_rect());
    for (std::size_t i = 0; i < overlays.items.size(); ++i) {
      Cursor c = cursor;
      for (std::size_t j = overlays.items.size(); j-- > i + 1;)
        if (c.position() && overlays.items[j]->is_over(Layout(*overlays.nodes[j]), *c.position()))
          c = Cursor::unavailable();
      overlays.items[i]->draw(renderer, theme, style, Layout(*overlays.nodes[i]), c);
    }
  }

  MouseInteraction mouse_interaction(Cursor cursor) {
    if (!root_) return MouseInteraction::None;
    {
      Overlays overlays = collect_overlays();
      for (std::size_t i = overlays.items.size(); i-- > 0;) {
        Layout l(*overlays.nodes[i]);
        if (cursor.position() && overlays.items[i]->is_over(l, *cursor.position()))
          return overlays.items[i]->mouse_interaction(l, cursor);
      }
    }
    return root_->widget().mouse_interaction(tree_, Layout(layout_), cursor, window_rect());
  }

  void operate(Operation& operation) {
    if (!root_) return;
    root_->widget().operate(tree_, Layout(layout_), operation);
    Overlays overlays = collect_overlays();
    for (std::size_t i = 0; i < overlays.items.size(); ++i)
      overlays.items[i]->operate(Layout(*overlays.nodes[i]), operation);
  }

 private:
  struct Overlays {
    std::vector<std::unique_ptr<Overlay<Message>>> items;  // bottom to top
    std::vector<std::unique_ptr<Node>> nodes;
  };
  // The overlays of this moment: the tree's, then each one's own, laid out for the window.
  Overlays collect_overlays() {
    Overlays o;
    auto next = root_->widget().overlay(tree_, Layout(layout_), *metrics_, Vector{0, 0});
    while (next) {
      o.nodes.push_back(std::make_unique<Node>(next->layout(*metrics_, window_)));
      o.items.push_back(std::move(next));
      next = o.items.back()->overlay(Layout(*o.nodes.back()), *metrics_);
    }
    return o;
  }
  std::vector<Focusable*> focusables() {
    operation::Collect collect;
    operate(collect);
    return collect.found;
  }
  // Tab: the next focusable widget, scrolled into view. When the widget Tab last focused lost
  // the focus without a press of the pointer (it went away, was disabled, or let go of it), the
  // focus goes on from its place rather than from the first widget.
  bool move_focus(bool backwards) {
    std::vector<Focusable*> all = focusables();
    const bool any_focused = std::any_of(all.begin(), all.end(), [](Focusable* f) { return f->is_focused(); });
    if (all.empty()) return false;
    if (!any_focused && last_focus_) {
      const std::size_t n = all.size();
      const auto still = std::find(all.begin(), all.end(), last_focus_->state);
      std::size_t next;
      if (still != all.end()) {
        const auto at = static_cast<std::size_t>(still - all.begin());
        next = backwards ? (at + n - 1) % n : (at + 1) % n;
      } else {
        // The widget now in its place comes next.
        const std::size_t at = std::min(last_focus_->position, n);
        next = backwards ? (at + n - 1) % n : at % n;
      }
      operation::focus_only(all, all[next]);
    } else {
      operation::move_focus(all, backwards);
    }
    for (std::size_t i = 0; i < all.size(); ++i)
      if (all[i]->is_focused()) last_focus_ = LastFocus{all[i], i};
    operation::RevealFocused reveal;
    operate(reveal);
    return true;
  }
  // Tab, alone or with Shift: Ctrl, Alt and the logo key with it are left to the application.
  static bool is_focus_key(const Event& event) {
    const auto* press = event_as<keyboard::KeyPressed>(event);
    if (!press || !press->key.is(keyboard::Named::Tab)) return false;
    const keyboard::Modifiers m = press->modifiers;
    return !m.control && !m.alt && !m.logo;
  }
  static bool is_shifted(const Event& event) { return event_as<keyboard::KeyPressed>(event)->modifiers.shift; }
  void relayout() { layout_ = root_->widget().layout(tree_, *metrics_, Limits({0, 0}, window_)); }
  Rectangle window_rect() const { return {0, 0, window_.width, window_.height}; }

  const Metrics* metrics_;
  Size window_;
  float scale_;
  std::optional<Element<Message>> root_;
  Tree tree_;
  bool has_tree_ = false;
  Node layout_;
  // Where Tab last put the focus: the widget's state (compared, never used) and its position.
  struct LastFocus {
    const Focusable* state;
    std::size_t position;
  };
  std::optional<LastFocus> last_focus_;
};

}  // namespace toolkit
