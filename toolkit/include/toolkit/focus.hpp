// The keyboard focus of the widgets that are not text fields (buttons, checkboxes, radios, pick
// lists, a program's own controls): a flag in their state that Tab and Shift+Tab move, Space and
// Enter to act on it, and the ring that shows it. A press of the pointer anywhere takes such a focus
// away, so the ring shows only while the keyboard is in use.
#pragma once

#include "toolkit/event.hpp"
#include "toolkit/operation.hpp"
#include "toolkit/renderer.hpp"
#include "toolkit/theme.hpp"

namespace toolkit {

// The focus part of a widget's state.
struct FocusFlag : Focusable {
  bool focused = false;

  bool is_focused() const override { return focused; }
  void focus() override { focused = true; }
  void unfocus() override { focused = false; }
};

namespace focus {

// How far the ring stands outside the widget's bounds, and how thick it is.
inline constexpr float RING_GAP = 2;
inline constexpr float RING_WIDTH = 2;

// Space or Enter without Ctrl, Alt or the logo key: what presses the focused control.
inline bool is_activation(const Event& event) {
  const auto* press = event_as<keyboard::KeyPressed>(event);
  if (!press) return false;
  const keyboard::Modifiers m = press->modifiers;
  if (m.control || m.alt || m.logo) return false;
  return press->key.is(keyboard::Named::Space) || press->key.is(keyboard::Named::Enter);
}

// Alt+Down: what opens a drop-down list from the keyboard, beside Space and Enter.
inline bool is_open_list(const Event& event) {
  const auto* press = event_as<keyboard::KeyPressed>(event);
  return press && press->key.is(keyboard::Named::ArrowDown) && press->modifiers.alt;
}

// The ring around `bounds`: RING_GAP outside them, RING_WIDTH thick, in the theme's primary
// colour, its corners rounded `radius` more than the widget's own.
void draw_ring(Renderer& renderer, const Theme& theme, const Rectangle& bounds, float radius = 2);

// A pointer press lets go of the keyboard focus (true when it did, for a redraw).
inline bool drop_on_press(FocusFlag& flag, const Event& event) {
  if (!flag.focused || !(is_press(event) || event_as<mouse::ButtonPressed>(event))) return false;
  flag.unfocus();
  return true;
}

}  // namespace focus

}  // namespace toolkit
