// Operations walk the widget tree and act on widgets' states (for example to move the
// keyboard focus). A widget's operate hands its focusable state, and its children, to the
// operation.
#pragma once

#include "toolkit/geometry.hpp"

#include <optional>
#include <string>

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
}  // namespace operation

}  // namespace toolkit
