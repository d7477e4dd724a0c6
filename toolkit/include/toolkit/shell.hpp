// The shell a widget's update talks to: publish a message, capture the event (so that later
// widgets and the application's shortcuts know it was taken), ask whether it was captured,
// request a redraw or a new layout, and reach the clipboard, the text metrics and the input
// method of the window.
#pragma once

#include "toolkit/clipboard.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/text.hpp"

#include <optional>
#include <vector>

namespace toolkit {

// Where a focused text field wants the input method's candidate window, and whether its
// input is secret (the runtime then turns composing off).
struct InputMethodRequest {
  Rectangle caret;
  bool secure = false;
};

// Flags shared by every shell of one update call, whatever the message type.
struct ShellFlags {
  bool captured = false;
  bool redraw_requested = false;
  bool layout_invalidated = false;
  std::optional<InputMethodRequest> input_method;
  // From the coordinates of the widget being updated to window coordinates (the scroll
  // offsets of the scrollables around it).
  Vector translation{};
};

template <class Message>
class Shell {
 public:
  Shell(std::vector<Message>& messages, ShellFlags& flags, Clipboard& clipboard, const Metrics& metrics)
      : messages_(&messages), flags_(&flags), clipboard_(&clipboard), metrics_(&metrics) {}

  void publish(Message message) { messages_->push_back(std::move(message)); }
  void capture_event() { flags_->captured = true; }
  bool is_event_captured() const { return flags_->captured; }
  void request_redraw() { flags_->redraw_requested = true; }
  bool is_redraw_requested() const { return flags_->redraw_requested; }
  // The widgets' layout no longer matches their state (e.g. a widget changed its content).
  void invalidate_layout() { flags_->layout_invalidated = true; }
  // `request.caret` is in the widget's coordinates; the shell moves it into the window's.
  void request_input_method(InputMethodRequest request) {
    request.caret = request.caret.translated(flags_->translation);
    flags_->input_method = request;
  }
  Vector translation() const { return flags_->translation; }

  Clipboard& clipboard() const { return *clipboard_; }
  const Metrics& metrics() const { return *metrics_; }
  ShellFlags& flags() const { return *flags_; }

  // A shell for content of another message type that shares this one's flags and services;
  // its messages go to `messages`.
  template <class Other>
  Shell<Other> with_messages(std::vector<Other>& messages) const {
    return Shell<Other>(messages, *flags_, *clipboard_, *metrics_);
  }

 private:
  std::vector<Message>* messages_;
  ShellFlags* flags_;
  Clipboard* clipboard_;
  const Metrics* metrics_;
};

}  // namespace toolkit
