// The widget interface every element wraps, and the overlay interface for content drawn above
// the rest of the window (drop-down menus, tooltips, popups).
//
// Widget operations, in order: size, size_hint, layout (limits in, node out), draw, tag,
// state, children, diff, operate, update (event, layout, cursor, shell), mouse_interaction,
// overlay. Layouts hold absolute positions in the coordinates of the widget's tree; scrolled
// content receives a translated cursor and viewport, and `overlay` receives the translation so
// that an overlay can place itself in window coordinates (layout position + translation).
#pragma once

#include "toolkit/cursor.hpp"
#include "toolkit/event.hpp"
#include "toolkit/layout.hpp"
#include "toolkit/operation.hpp"
#include "toolkit/renderer.hpp"
#include "toolkit/shell.hpp"
#include "toolkit/theme.hpp"
#include "toolkit/tree.hpp"

#include <memory>
#include <utility>

namespace toolkit {

template <class Message>
class Overlay;

// The cursor an event acts at: a finger's position for touch events, else the mouse cursor.
inline Cursor event_cursor(const Event& event, Cursor cursor) {
  if (auto* t = std::get_if<touch::Event>(&event)) {
    return std::visit([](const auto& e) { return Cursor::available(e.position); }, *t);
  }
  return cursor;
}

// Brings a widget's remembered hover flag up to date with the cursor an event came with; true
// when it changed. A widget whose look follows the pointer asks for a redraw then: nothing
// else would repaint it when the pointer only enters or leaves. Every event carries the current
// cursor (the redraw before a frame too), so the flag also follows content that moved under a
// still pointer.
inline bool hover_changed(bool& hovered, Cursor cursor, const Rectangle& bounds) {
  const bool now = cursor.is_over(bounds);
  return std::exchange(hovered, now) != now;
}

template <class Message>
class Widget {
 public:
  virtual ~Widget() = default;

  virtual Sizing size() const = 0;
  // The size the widget expects to take, for parents that plan before laying out.
  virtual Sizing size_hint() const { return size(); }
  virtual Node layout(Tree& tree, const Metrics& metrics, const Limits& limits) = 0;
  virtual void draw(const Tree& tree, Renderer& renderer, const Theme& theme, const InheritedStyle& style,
                    Layout layout, Cursor cursor, const Rectangle& viewport) const = 0;
  virtual Tag tag() const { return Tag::stateless(); }
  virtual State state() const { return State::none(); }
  virtual std::vector<Tree> children() const { return {}; }
  virtual void diff(Tree& tree) const { tree.children.clear(); }
  virtual void operate(Tree& tree, Layout layout, Operation& operation) { (void)tree, (void)layout, (void)operation; }
  // Sees every event, in tree order, whether or not the cursor is over the widget and whether
  // or not an earlier widget captured it (ask the shell).
  virtual void update(Tree& tree, const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell,
                      const Rectangle& viewport) {
    (void)tree, (void)event, (void)layout, (void)cursor, (void)shell, (void)viewport;
  }
  virtual MouseInteraction mouse_interaction(const Tree& tree, Layout layout, Cursor cursor,
                                             const Rectangle& viewport) const {
    (void)tree, (void)layout, (void)cursor, (void)viewport;
    return MouseInteraction::None;
  }
  // Content to show above everything else for this frame, borrowing from this widget and its
  // tree; none by default. `translation` carries the scroll offsets of enclosing scrollables,
  // so the widget's window position is layout.position() + translation.
  virtual std::unique_ptr<Overlay<Message>> overlay(Tree& tree, Layout layout, const Metrics& metrics,
                                                    Vector translation) {
    (void)tree, (void)layout, (void)metrics, (void)translation;
    return nullptr;
  }
};

// An overlay lives for one operation of the user interface; it is laid out in window
// coordinates given the window's size.
template <class Message>
class Overlay {
 public:
  virtual ~Overlay() = default;

  virtual Node layout(const Metrics& metrics, Size window) = 0;
  virtual void draw(Renderer& renderer, const Theme& theme, const InheritedStyle& style, Layout layout,
                    Cursor cursor) const = 0;
  virtual void operate(Layout layout, Operation& operation) { (void)layout, (void)operation; }
  virtual void update(const Event& event, Layout layout, Cursor cursor, Shell<Message>& shell) {
    (void)event, (void)layout, (void)cursor, (void)shell;
  }
  virtual MouseInteraction mouse_interaction(Layout layout, Cursor cursor) const {
    (void)layout, (void)cursor;
    return MouseInteraction::None;
  }
  // A further overlay above this one, if any.
  virtual std::unique_ptr<Overlay<Message>> overlay(Layout layout, const Metrics& metrics) {
    (void)layout, (void)metrics;
    return nullptr;
  }
  // Whether the cursor at `point` is over the overlay (then the widgets below do not see it).
  virtual bool is_over(Layout layout, Point point) const { return layout.bounds().contains(point); }
};

}  // namespace toolkit
