// Qt's key events as the toolkit's keys: shortcuts need the letter even when Ctrl turns the
// typed text into a control character, and named keys must be told from characters.
#include "platform/qt_input.hpp"
#include "platform/qt_window.hpp"
#include "toolkit/headless.hpp"

#include <gtest/gtest.h>

using namespace toolkit;

// With Ctrl held the letter has to come from the key code, and Shift decides its case: "o" or "O".
// Escape and Return also carry text from Qt, yet they must come out as named keys with nothing
// typed.
TEST(QtInput, KeysAndTypedText) {
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    keyboard::Key expected;
    std::optional<std::string> typed;
  };
  const Case cases[] = {
      {Qt::Key_O, Qt::ControlModifier, QString(QChar(0x0f)), keyboard::Key::character("o"), std::nullopt},
      {Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x0f)), keyboard::Key::character("O"),
       std::nullopt},
      {Qt::Key_R, Qt::NoModifier, "r", keyboard::Key::character("r"), "r"},
      {Qt::Key_A, Qt::ShiftModifier, "A", keyboard::Key::character("A"), "A"},
      {Qt::Key_Delete, Qt::ShiftModifier, "", keyboard::Key::named(keyboard::Named::Delete), std::nullopt},
      {Qt::Key_Escape, Qt::NoModifier, QString(QChar(0x1b)), keyboard::Key::named(keyboard::Named::Escape),
       std::nullopt},
      {Qt::Key_Return, Qt::NoModifier, "\r", keyboard::Key::named(keyboard::Named::Enter), std::nullopt},
      {Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("é"), keyboard::Key::character("é"), "é"},
      {Qt::Key_unknown, Qt::NoModifier, "", keyboard::Key::unidentified(), std::nullopt},
  };
  for (const Case& c : cases) {
    // The event is built directly and never sent, so this test needs no application object.
    const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, c.text);
    EXPECT_EQ(platform::to_key(event), c.expected) << c.key;
    EXPECT_EQ(platform::typed_text(event), c.typed) << c.key;
  }
  EXPECT_EQ(platform::to_modifiers(Qt::ControlModifier | Qt::AltModifier),
            (keyboard::Modifiers{false, true, true, false}));
}

TEST(QtInput, WheelStepsAndTouchpadPixels) {
  // Qt counts wheel angle in eighths of a degree, 120 to a usual notch, so 240 is two lines. The
  // pixel delta is empty, as with a plain mouse wheel.
  const QWheelEvent notch({10, 10}, {10, 10}, QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
  const mouse::ScrollDelta lines = platform::to_scroll(notch);
  EXPECT_EQ(lines.unit, mouse::ScrollDelta::Unit::Lines);
  EXPECT_FLOAT_EQ(lines.y, 2);
  // Both deltas are present here and the pixel one must win; the angle of -60 would have given
  // half a line.
  const QWheelEvent pad({10, 10}, {10, 10}, QPoint(3, -7), QPoint(0, -60), Qt::NoButton, Qt::NoModifier,
                        Qt::ScrollUpdate, false);
  const mouse::ScrollDelta pixels = platform::to_scroll(pad);
  EXPECT_EQ(pixels.unit, mouse::ScrollDelta::Unit::Pixels);
  EXPECT_FLOAT_EQ(pixels.x, 3);
  EXPECT_FLOAT_EQ(pixels.y, -7);
}

TEST(QtInput, ClipboardKeepsText) {
  // Qt's clipboard needs a running application, so this comes before the clipboard is used.
  HeadlessPlatform qt_application;
  platform::QtClipboard clipboard;
  // The check mark is outside ASCII, so the text must survive conversion to Qt's strings and back.
  clipboard.write("copied ✓");
  EXPECT_EQ(clipboard.read(), std::optional<std::string>("copied ✓"));
}
