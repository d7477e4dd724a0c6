// Operations walk the widget tree and act on widgets' states (for example to move the
// keyboard focus). A widget's operate hands its focusable state, and its children, to the
// operation.
#pragma once

#include "toolkit/function_ref.hpp"
#include "toolkit/geometry.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

// A name by which operations find one widget.
struct WidgetId {
  std::string name;
  friend bool operator==(const WidgetId&, const WidgetId&) = default;
};

// The focus part of a widget's state.
class Focusable {
 public:
  virtual ~Focusable() = default;
  virtual bool is_focused() const = 0;
  virtual void focus() = 0;
  virtual void unfocus() = 0;
  // Whether the widget asked for the focus when it appeared; true once, the request is then spent.
  virtual bool take_focus_request() { return false; }
};

// A scrollable as an operation meets it: where its content shows (in the coordinates of the
// content's own layout when not scrolled) and how far the content is scrolled.
class Scrolling {
 public:
  virtual ~Scrolling() = default;
  virtual Rectangle viewport() const = 0;
  virtual Vector offset() const = 0;
  // Kept within the content's range.
  virtual void scroll_to(Vector offset) = 0;
};

class Operation {
 public:
  virtual ~Operation() = default;
  virtual void focusable(Focusable& state, const std::optional<WidgetId>& id, const Rectangle& bounds) {
    (void)state, (void)id, (void)bounds;
  }
  // A scrollable's content: `content` walks it with the operation given. By default the operation
  // goes on into it.
  virtual void scrollable(Scrolling& scrolling, FunctionRef<void(Operation&)> content) {
    (void)scrolling;
    content(*this);
  }
};

namespace operation {
// Focuses the widget with the id and unfocuses every other focusable widget.
class Focus final : public Operation {
 public:
  explicit Focus(WidgetId target) : target_(std::move(target)) {}
  void focusable(Focusable& state, const std::optional<WidgetId>& id, const Rectangle&) override {
    if (id && *id == target_) state.focus();
    else state.unfocus();
  }

 private:
  WidgetId target_;
};

// Unfocuses every focusable widget.
class Unfocus final : public Operation {
 public:
  void focusable(Focusable& state, const std::optional<WidgetId>&, const Rectangle&) override { state.unfocus(); }
};

// Counts the focusable widgets and finds the focused one.
class FocusCount final : public Operation {
 public:
  void focusable(Focusable& state, const std::optional<WidgetId>&, const Rectangle&) override {
    if (state.is_focused()) focused = total;
    ++total;
  }
  std::size_t total = 0;
  std::optional<std::size_t> focused;
};

// Gathers the focusable widgets' states in view order: the tree's, then each overlay's.
class Collect final : public Operation {
 public:
  void focusable(Focusable& state, const std::optional<WidgetId>&, const Rectangle&) override {
    found.push_back(&state);
  }
  std::vector<Focusable*> found;
};

// Scrolls every scrollable around the focused widget so that the widget shows, the innermost
// first: each then shows the part of the one inside it where the widget is.
class RevealFocused final : public Operation {
 public:
  void focusable(Focusable& state, const std::optional<WidgetId>&, const Rectangle& bounds) override {
    // With room for the focus ring around it.
    if (state.is_focused()) found_ = bounds.expanded(4);
  }
  void scrollable(Scrolling& scrolling, FunctionRef<void(Operation&)> content) override {
    const std::optional<Rectangle> outer = std::exchange(found_, std::nullopt);
    content(*this);
    if (!found_) {
      found_ = outer;
      return;
    }
    const Rectangle view = scrolling.viewport();
    Vector offset = scrolling.offset();
    offset.x = along(found_->x, found_->width, view.x, view.width, offset.x);
    offset.y = along(found_->y, found_->height, view.y, view.height, offset.y);
    scrolling.scroll_to(offset);
    // Where the widget now shows, as the scrollable's own parent sees it.
    const Rectangle shown = found_->translated(Vector{-scrolling.offset().x, -scrolling.offset().y});
    const Rectangle visible = shown.intersection(view);
    found_ = visible.width > 0 && visible.height > 0 ? visible : shown;
  }

 private:
  // The offset along one axis that shows [start, start + length) in a view [view, view + size)
  // with the least movement: a widget longer than the view shows its start.
  static float along(float start, float length, float view, float size, float offset) {
    const float top = start - view;
    if (top - offset < 0 || length > size) return top;
    if (top + length - offset > size) return top + length - size;
    return offset;
  }
  std::optional<Rectangle> found_;
};

// Focuses `target` alone.
inline void focus_only(const std::vector<Focusable*>& all, const Focusable* target) {
  for (Focusable* f : all)
    if (f != target) f->unfocus();
  for (Focusable* f : all)
    if (f == target) f->focus();
}

// Moves the focus to the next of `all` (the previous one `backwards`), round from the last to the
// first; with none focused, to the first (the last). False when there is nothing to focus.
inline bool move_focus(const std::vector<Focusable*>& all, bool backwards) {
  if (all.empty()) return false;
  const std::size_t n = all.size();
  std::optional<std::size_t> current;
  for (std::size_t i = 0; i < n; ++i)
    if (all[i]->is_focused()) current = i;
  std::size_t next = backwards ? n - 1 : 0;
  if (current) next = backwards ? (*current + n - 1) % n : (*current + 1) % n;
  focus_only(all, all[next]);
  return true;
}

// Gives the focus to the widget that asked for it as it appeared (the last one in view order when
// several did), taking it from every other; false when none asked. Every request is spent.
inline bool grant_focus_request(const std::vector<Focusable*>& all) {
  Focusable* asked = nullptr;
  for (Focusable* f : all)
    if (f->take_focus_request()) asked = f;
  if (!asked) return false;
  focus_only(all, asked);
  return true;
}
}  // namespace operation

}  // namespace toolkit
