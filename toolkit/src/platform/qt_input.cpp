/*
 * Turns single Qt input events into the toolkit's own values and keeps no state between calls. A
 * key is looked up in a fixed table first, then tried as a letter, and last taken from the text
 * the event carries. Typed text is worked out apart from the key by the same printable test, so
 * one press can yield both: the space bar gives the named key Space and the text " ". Input that
 * nothing here recognises becomes an unidentified key or the button Other, so a caller gets a
 * value in every case.
 */
#include "platform/qt_input.hpp"

#include <utility>

namespace toolkit::platform {

namespace {
using keyboard::Named;

// Several Qt codes may share one name: Return and the keypad's Enter both give Enter, and Backtab,
// which Qt reports for Shift+Tab, gives Tab, so Shift has to be read from the modifiers. to_key
// searches this table before it looks at the text, which keeps Return from being judged by the
// "\r" it carries.
constexpr std::pair<int, Named> named_keys[] = {
    {Qt::Key_Return, Named::Enter},
    {Qt::Key_Enter, Named::Enter},
    {Qt::Key_Tab, Named::Tab},
    {Qt::Key_Backtab, Named::Tab},
    {Qt::Key_Space, Named::Space},
    {Qt::Key_Backspace, Named::Backspace},
    {Qt::Key_Delete, Named::Delete},
    {Qt::Key_Escape, Named::Escape},
    {Qt::Key_Insert, Named::Insert},
    {Qt::Key_Left, Named::ArrowLeft},
    {Qt::Key_Right, Named::ArrowRight},
    {Qt::Key_Up, Named::ArrowUp},
    {Qt::Key_Down, Named::ArrowDown},
    {Qt::Key_Home, Named::Home},
    {Qt::Key_End, Named::End},
    {Qt::Key_PageUp, Named::PageUp},
    {Qt::Key_PageDown, Named::PageDown},
    {Qt::Key_Shift, Named::Shift},
    {Qt::Key_Control, Named::Control},
    {Qt::Key_Alt, Named::Alt},
    {Qt::Key_AltGr, Named::Alt},
    {Qt::Key_Meta, Named::Super},
    {Qt::Key_Super_L, Named::Super},
    {Qt::Key_Super_R, Named::Super},
    {Qt::Key_CapsLock, Named::CapsLock},
    {Qt::Key_F1, Named::F1},
    {Qt::Key_F2, Named::F2},
    {Qt::Key_F3, Named::F3},
    {Qt::Key_F4, Named::F4},
    {Qt::Key_F5, Named::F5},
    {Qt::Key_F6, Named::F6},
    {Qt::Key_F7, Named::F7},
    {Qt::Key_F8, Named::F8},
    {Qt::Key_F9, Named::F9},
    {Qt::Key_F10, Named::F10},
    {Qt::Key_F11, Named::F11},
    {Qt::Key_F12, Named::F12},
};

// One control character anywhere rejects the whole text, and so does an empty text.
bool is_printable(const QString& text) {
  if (text.isEmpty()) return false;
  for (QChar c : text)
    if (c.category() == QChar::Other_Control) return false;
  return true;
}
}  // namespace

keyboard::Modifiers to_modifiers(Qt::KeyboardModifiers m) {
  return {m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier), m.testFlag(Qt::AltModifier),
          m.testFlag(Qt::MetaModifier)};
}

keyboard::Key to_key(const QKeyEvent& event) {
  const int key = event.key();
  for (const auto& [code, named] : named_keys)
    if (code == key) return keyboard::Key::named(named);
  // Reached only when the text is of no use, so that a text Qt did supply keeps its own letter
  // case. For Ctrl+Shift+O the offset from Key_A is 14, which gives 'o', and Shift then makes it
  // 'O'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z && !is_printable(event.text())) {
    // Ctrl turns the typed text into a control character; the key is still its letter.
    const char lower = char('a' + (key - Qt::Key_A));
    const bool upper = event.modifiers().testFlag(Qt::ShiftModifier);
    return keyboard::Key::character(std::string(1, upper ? char(lower - 'a' + 'A') : lower));
  }
  if (is_printable(event.text())) return keyboard::Key::character(event.text().toStdString());
  return keyboard::Key::unidentified();
}

std::optional<std::string> typed_text(const QKeyEvent& event) {
  if (!is_printable(event.text())) return std::nullopt;
  return event.text().toStdString();
}

mouse::Button to_button(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mouse::Button::Left;
    case Qt::RightButton: return mouse::Button::Right;
    case Qt::MiddleButton: return mouse::Button::Middle;
    case Qt::BackButton: return mouse::Button::Back;
    case Qt::ForwardButton: return mouse::Button::Forward;
    default: return mouse::Button::Other;
  }
}

// A null pixel delta means the device reports none, and the angle is used. It is divided without
// rounding, so a fine wheel's step of 60 gives half a line and -120 gives -1.
mouse::ScrollDelta to_scroll(const QWheelEvent& event) {
  const QPoint pixels = event.pixelDelta();
  if (!pixels.isNull()) return {mouse::ScrollDelta::Unit::Pixels, float(pixels.x()), float(pixels.y())};
  const QPoint angle = event.angleDelta();  // eighths of a degree; one notch is 120
  return {mouse::ScrollDelta::Unit::Lines, float(angle.x()) / 120.f, float(angle.y()) / 120.f};
}

}  // namespace toolkit::platform
