// The events a user interface receives, as plain values: mouse, touch, keyboard, input method
// and window events, combined in one std::variant. Also the status an event ends with (captured
// by a widget or ignored by all).
#pragma once

#include "toolkit/geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace toolkit {

namespace mouse {
enum class Button : std::uint8_t { Left, Right, Middle, Back, Forward, Other };

// Scroll amount: whole lines (a wheel) or pixels (a touchpad).
struct ScrollDelta {
  enum class Unit : std::uint8_t { Lines, Pixels };
  Unit unit = Unit::Lines;
  float x = 0;
  float y = 0;  // positive: wheel turned away from the user, content moves toward its start
};

struct CursorMoved {
  Point position;
};
struct CursorEntered {};
struct CursorLeft {};
struct ButtonPressed {
  Button button;
};
struct ButtonReleased {
  Button button;
};
struct WheelScrolled {
  ScrollDelta delta;
};

using Event = std::variant<CursorMoved, CursorEntered, CursorLeft, ButtonPressed, ButtonReleased, WheelScrolled>;
}  // namespace mouse

namespace touch {
struct FingerPressed {
  std::uint64_t finger;
  Point position;
};
struct FingerMoved {
  std::uint64_t finger;
  Point position;
};
struct FingerLifted {
  std::uint64_t finger;
  Point position;
};
struct FingerLost {
  std::uint64_t finger;
  Point position;
};
using Event = std::variant<FingerPressed, FingerMoved, FingerLifted, FingerLost>;
}  // namespace touch

namespace keyboard {
// Keys that are not characters.
enum class Named : std::uint16_t {
  Enter,
  Tab,
  Space,
  Backspace,
  Delete,
  Escape,
  Insert,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Home,
  End,
  PageUp,
  PageDown,
  Shift,
  Control,
  Alt,
  Super,
  CapsLock,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// The logical key: named, a character (as the layout produces it, e.g. "o" or "O"), or unknown.
struct Key {
  std::variant<std::monostate, Named, std::string> value;

  static Key named(Named n) { return Key{n}; }
  static Key character(std::string c) { return Key{std::move(c)}; }
  static Key unidentified() { return Key{std::monostate{}}; }
  bool is(Named n) const {
    auto* p = std::get_if<Named>(&value);
    return p && *p == n;
  }
  // The character text, or nullptr for named and unknown keys.
  const std::string* as_character() const { return std::get_if<std::string>(&value); }
  friend bool operator==(const Key&, const Key&) = default;
};

struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool logo = false;
  // The key that makes shortcuts on this platform (Ctrl on Linux).
  constexpr bool command() const { return control; }
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

struct KeyPressed {
  Key key;
  Modifiers modifiers;
  std::optional<std::string> text;  // what the press types, if anything
};
struct KeyReleased {
  Key key;
  Modifiers modifiers;
};
struct ModifiersChanged {
  Modifiers modifiers;
};

using Event = std::variant<KeyPressed, KeyReleased, ModifiersChanged>;
}  // namespace keyboard

namespace input_method {
struct Opened {};
// Text being composed, not yet committed; the selection is a byte range inside it.
struct Preedit {
  std::string text;
  std::optional<std::pair<std::size_t, std::size_t>> selection;
};
struct Commit {
  std::string text;
};
struct Closed {};
using Event = std::variant<Opened, Preedit, Commit, Closed>;
}  // namespace input_method

namespace window {
// Sent once before every frame is drawn; widgets record the look they will draw.
struct RedrawRequested {};
struct Resized {
  Size size;
};
struct CloseRequested {};
struct FileHovered {
  std::string path;
};
struct FileDropped {
  std::string path;
};
struct FilesHoveredLeft {};
struct Focused {};
struct Unfocused {};
// The window is gone: something outside the program destroyed it (a window manager or another
// client). Unlike a close request it cannot be refused; the loop goes on without a window until
// the application ends it.
struct Destroyed {};
using Event = std::variant<RedrawRequested, Resized, CloseRequested, FileHovered, FileDropped, FilesHoveredLeft,
                           Focused, Unfocused, Destroyed>;
}  // namespace window

using Event = std::variant<mouse::Event, touch::Event, keyboard::Event, input_method::Event, window::Event>;

// Whether some widget captured an event (it then takes no further effect, e.g. on shortcuts).
enum class EventStatus : std::uint8_t { Ignored, Captured };

// Small helpers for widgets that look at one kind of event.
template <class T>
const T* event_as(const Event& event) {
  if constexpr (std::is_constructible_v<mouse::Event, T>) {
    auto* m = std::get_if<mouse::Event>(&event);
    return m ? std::get_if<T>(m) : nullptr;
  } else if constexpr (std::is_constructible_v<touch::Event, T>) {
    auto* t = std::get_if<touch::Event>(&event);
    return t ? std::get_if<T>(t) : nullptr;
  } else if constexpr (std::is_constructible_v<keyboard::Event, T>) {
    auto* k = std::get_if<keyboard::Event>(&event);
    return k ? std::get_if<T>(k) : nullptr;
  } else if constexpr (std::is_constructible_v<input_method::Event, T>) {
    auto* i = std::get_if<input_method::Event>(&event);
    return i ? std::get_if<T>(i) : nullptr;
  } else {
    auto* w = std::get_if<window::Event>(&event);
    return w ? std::get_if<T>(w) : nullptr;
  }
}

// A left-button press or a finger touching the screen: what presses buttons.
inline bool is_press(const Event& event) {
  if (auto* p = event_as<mouse::ButtonPressed>(event)) return p->button == mouse::Button::Left;
  return event_as<touch::FingerPressed>(event) != nullptr;
}
// A press of the named key `key`, whatever the modifiers.
inline bool is_key_press(const Event& event, keyboard::Named key) {
  const auto* press = event_as<keyboard::KeyPressed>(event);
  return press && press->key.is(key);
}
// A left-button release or a finger leaving the screen.
inline bool is_release(const Event& event) {
  if (auto* r = event_as<mouse::ButtonReleased>(event)) return r->button == mouse::Button::Left;
  return event_as<touch::FingerLifted>(event) != nullptr || event_as<touch::FingerLost>(event) != nullptr;
}

}  // namespace toolkit
