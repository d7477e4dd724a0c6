// Qt's input events as the toolkit's events: keys (logical key, modifiers, typed text), mouse
// buttons and wheel steps.
#pragma once

#include "toolkit/event.hpp"

#include <QKeyEvent>
#include <QWheelEvent>

namespace toolkit::platform {

keyboard::Modifiers to_modifiers(Qt::KeyboardModifiers modifiers);
// The logical key of a press or release: a named key, the character it types (letters also
// when Ctrl is held, "o" or "O" by Shift), or unidentified.
keyboard::Key to_key(const QKeyEvent& event);
// The text a press types; nothing for control characters (Ctrl+O types nothing).
std::optional<std::string> typed_text(const QKeyEvent& event);
mouse::Button to_button(Qt::MouseButton button);
// Pixels from a touchpad, else wheel notches as lines.
mouse::ScrollDelta to_scroll(const QWheelEvent& event);

}  // namespace toolkit::platform
