// Qt's own dialogs follow the application: in its language (Qt's translations of "Look in:",
// Open, Yes, ...) and its theme (a dark palette in the dark theme), switched when the
// application's language and theme change.
#include "platform/qt_dialog_look.hpp"
#include "platform/qt_window.hpp"
#include "toolkit/dialog.hpp"
#include "toolkit/headless.hpp"
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

using namespace toolkit;

namespace {

// One count runs over both rounds of dialogs: 2 ends the first and 4 the second.
struct Looks {
  bool dark = true;
  std::string language = "es";
  int answers = 0;
};
// Carries no result, because the test only needs to know that a dialog has closed.
struct Answered {};
using Msg = std::variant<Answered>;

// Starts a file dialog and a question together. Each sends one message when it closes, in either
// order, so a round always adds two answers.
Task<Msg> open_both() {
  std::vector<Task<Msg>> both;
  both.push_back(Task<Msg>::perform(dialog::open_file({"Pick", dialog::FileFilter{"PDF", {"pdf"}}}),
                                    [](auto) { return Msg{Answered{}}; }));
  both.push_back(
      Task<Msg>::perform(dialog::ask_yes_no({"Leave?", "Work is running."}), [](bool) { return Msg{Answered{}}; }));
  return Task<Msg>::batch(std::move(both));
}

// What one dialog showed.
struct Seen {
  // Filled for file dialogs only, as `yes` is for questions; the other text is left empty.
  std::string look_in;
  std::string yes;
  int window_lightness = -1;
};

// Dialogs are top-level windows too, so the application's own is picked out by its type. Null when
// there is none.
platform::QtWindow* app_window() {
  for (QWindow* w : QGuiApplication::topLevelWindows())
    if (auto* ours = dynamic_cast<platform::QtWindow*>(w)) return ours;
  return nullptr;
}

}  // namespace

TEST(DialogLook, QtsDialogsSpeakTheApplicationsLanguageInItsTheme) {
  HeadlessPlatform qt_application;
  // First in Spanish and dark; once both dialogs have answered, in English and light.
  auto app = Application<Looks, Msg>([] { return std::pair(Looks{}, open_both()); },
                                     [](Looks& s, Msg) -> Task<Msg> {
                                       // The state changes in the same update that returns the new
                                       // dialogs, so the second pair should appear in the new
                                       // look. After the first and third answers there is nothing
                                       // to do but wait for the other dialog.
                                       if (++s.answers == 2) {
                                         s.dark = false;
                                         s.language = "en";
                                         return open_both();
                                       }
                                       return s.answers == 4 ? Task<Msg>::exit() : Task<Msg>::none();
                                     },
                                     [](const Looks&) { return Element<Msg>(space()); })
                 .theme([](const Looks& s) { return s.dark ? Theme::dark() : Theme::light(); })
                 .language([](const Looks& s) { return s.language; });
  Settings settings;
  settings.window.size = {200, 200};

  std::vector<Seen> files, questions;
  QTimer driver;
  // run does not return until the program ends, so the dialogs have to be handled from a timer
  // inside its event loop.
  driver.setInterval(5);
  QObject::connect(&driver, &QTimer::timeout, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      // A closed dialog can remain among the top-level widgets for a while; skipping hidden ones
      // keeps it from being recorded again.
      if (!widget->isVisible()) continue;
      if (auto* d = qobject_cast<QFileDialog*>(widget)) {
        // This is the label's object name inside Qt's own file dialog. If it is not found, the
        // placeholder text fails the comparison later instead of a null pointer being read here.
        auto* look_in = d->findChild<QLabel*>("lookInLabel");
        files.push_back({look_in ? look_in->text().toStdString() : "no label", "",
                         d->palette().color(QPalette::Window).lightness()});
        // Closing comes after the texts and palette are read, and in the same tick, so each dialog
        // is recorded once.
        d->reject();
      } else if (auto* box = qobject_cast<QMessageBox*>(widget)) {
        questions.push_back({"", box->button(QMessageBox::Yes)->text().toStdString(),
                             box->palette().color(QPalette::Window).lightness()});
        box->button(QMessageBox::No)->click();
      }
    }
  });
  driver.start();
  QTimer deadline;
  deadline.setSingleShot(true);
  // If an expected dialog does not come, closing the window after 20 seconds lets the checks below
  // fail instead of waiting forever.
  QObject::connect(&deadline, &QTimer::timeout, [] {
    if (auto* w = app_window()) w->close();
  });
  deadline.start(20000);

  EXPECT_TRUE(run(std::move(app), settings));
  // Both counts are asserted before the entries are indexed.
  ASSERT_EQ(files.size(), 2u);
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(files[0].look_in, "Ver en:");
  EXPECT_EQ(questions[0].yes, "&Sí");
  // Lightness runs from 0 to 255. The wide gap between the two limits, 96 and 160, leaves the
  // themes free to change their exact shades.
  EXPECT_LT(files[0].window_lightness, 96) << "dark";
  EXPECT_LT(questions[0].window_lightness, 96) << "dark";
  EXPECT_EQ(files[1].look_in, "Look in:");
  EXPECT_EQ(questions[1].yes, "&Yes");
  EXPECT_GT(files[1].window_lightness, 160) << "light";
  EXPECT_GT(questions[1].window_lightness, 160) << "light";
  EXPECT_EQ(platform::installed_dialog_language(), "");
}

TEST(DialogLook, ALanguageQtHasNoTextsForKeepsItsEnglish) {
  HeadlessPlatform qt_application;
  // Spanish goes in first so that the unknown language has something to undo; otherwise the
  // English text below would appear even if the call did nothing.
  platform::apply_dialog_look({Theme::light(), "es"});
  EXPECT_EQ(platform::installed_dialog_language(), "es");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Ver en:"));
  platform::apply_dialog_look({Theme::light(), "xx-unknown"});
  EXPECT_EQ(platform::installed_dialog_language(), "");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString("Look in:"));
  // Leaves the process-wide look in English for the tests that run after this one.
  platform::apply_dialog_look({Theme::light(), "en"});
}
