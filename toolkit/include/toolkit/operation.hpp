// Operations walk the widget tree and act on widgets' states (for example to move the
// keyboard focus). A widget's operate hands its focusable state, and its children, to the
// operation.
#pragma once

#include "toolkit/geometry.hpp"

#include <cstddef>
#include <optional>
#include <string>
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

class Operation {
 public:
  virtual ~Operation() = default;
  virtual void focusable(Focusable& state, const std::optional<WidgetId>& id, const Rectangle& bounds) {
    (void)state, (void)id, (void)bounds;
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
