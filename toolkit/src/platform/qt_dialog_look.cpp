/*
 * Sets the application-wide palette, default locale and Qt translation that Qt's own dialogs pick
 * up. apply_dialog_look() compares the wanted look with a process-wide record of what was applied
 * last, and changes only the part that differs. The record is kept without a lock, which is why
 * the calls belong on the GUI thread.
 */
#include "platform/qt_dialog_look.hpp"

#include <QApplication>
#include <QColor>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QTranslator>

#include <optional>

namespace toolkit::platform {

namespace {
QColor qt_color(Color c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

// A palette for Qt's widgets from the toolkit's dark theme: the window and the buttons on the
// controls' surface, the fields on the page's background, the selection in the accent colour.
QPalette dark_palette(const Theme& theme) {
  const Palette& p = theme.palette();
  const QColor surface = qt_color(theme.weak_background());
  const QColor text = qt_color(p.text);
  const QColor muted = qt_color(theme.muted_text());
  // This constructor derives a full palette from one colour, so roles not set below still get a
  // matching value.
  QPalette palette(surface);
  palette.setColor(QPalette::Window, surface);
  palette.setColor(QPalette::Button, surface);
  palette.setColor(QPalette::Base, qt_color(p.background));
  palette.setColor(QPalette::AlternateBase, surface);
  palette.setColor(QPalette::ToolTipBase, surface);
  for (QPalette::ColorRole role :
       {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText, QPalette::BrightText})
    palette.setColor(role, text);
  palette.setColor(QPalette::PlaceholderText, muted);
  palette.setColor(QPalette::Highlight, qt_color(p.primary));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Link, qt_color(mix(p.primary, Color::white(), 0.3f)));
  palette.setColor(QPalette::Light, qt_color(mix(theme.weak_background(), p.text, 0.2f)));
  palette.setColor(QPalette::Midlight, qt_color(mix(theme.weak_background(), p.text, 0.1f)));
  palette.setColor(QPalette::Mid, qt_color(theme.strong_background()));
  palette.setColor(QPalette::Dark, qt_color(mix(p.background, Color::black(), 0.4f)));
  palette.setColor(QPalette::Shadow, Qt::black);
  // setColor() without a group writes the disabled group too, so the muted texts must come after
  // the loop that sets the normal ones.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, muted);
  return palette;
}

// `language` and `installed` differ when Qt has no translation: after a failed load for "xx",
// `language` is "xx" and `installed` is empty. Comparing requests with `language` keeps each later
// dialog from trying the same load again.
struct Applied {
  // Empty until the first call, so that call sets a palette whichever theme it brings.
  std::optional<bool> dark;
  std::string language;  // the one asked for last; empty at first, Qt's English
  QTranslator* translator = nullptr;
  std::string installed;  // the one `translator` holds
};
Applied& applied() {
  static Applied a;
  return a;
}

// Both forms need no translator, but they are not equal for the locale: "en" makes it English,
// while an empty tag restores the system's.
bool is_english(const std::string& language) { return language.empty() || language == "en"; }

void apply_language(const std::string& language) {
  Applied& a = applied();
  a.language = language;
  // The dialogs' dates and sizes ("17 dic", "1,99 KiB") follow the language too.
  QLocale::setDefault(language.empty() ? QLocale::system() : QLocale(QString::fromStdString(language)));
  // The old translation goes before the English check below, so a change from "es" to "en" really
  // takes the Spanish texts away.
  if (a.translator) {
    QCoreApplication::removeTranslator(a.translator);
    delete a.translator;
    a.translator = nullptr;
    a.installed.clear();
  }
  if (is_english(language)) return;
  // The application is the parent, so it deletes the translator that is still installed when it
  // ends.
  auto* translator = new QTranslator(QCoreApplication::instance());
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  if (!translator->load(QLocale(QString::fromStdString(language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                        folder)) {
    delete translator;  // Qt has no texts for it: its English ones stay
    return;
  }
  QCoreApplication::installTranslator(translator);
  a.translator = translator;
  a.installed = language;
}
}  // namespace

void apply_dialog_look(const DialogLook& look) {
  // The cast gives null without an application and with one that has no widgets. Nothing is
  // recorded then, so a later call can still apply the look.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  Applied& a = applied();
  const bool dark = look.theme.is_dark();
  if (a.dark != dark) {
    a.dark = dark;
    QApplication::setPalette(dark ? dark_palette(look.theme) : QApplication::style()->standardPalette());
  }
  if (a.language != look.language) apply_language(look.language);
}

std::string installed_dialog_language() { return applied().installed; }

}  // namespace toolkit::platform
