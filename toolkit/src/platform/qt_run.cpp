// The Qt side of toolkit::run: the application object, the engine, the program, the window and
// the event loop.
#include "platform/qt_dialogs.hpp"
#include "platform/qt_engine.hpp"
#include "platform/qt_window.hpp"
#include "toolkit/run.hpp"
#include "toolkit/thread_pool.hpp"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace toolkit::detail {

namespace {
// Qt gives up on a display it cannot connect to with a fatal message and an abort, from inside
// the application's constructor, where no failure can be returned. While the application is made,
// such a message ends the process the way a returned failure ends a program: "Error: " and the
// reason on standard error, status 1.
void startup_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    return;
  }
  std::fprintf(stderr, "Error: %s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
  std::_Exit(1);
}

// The process's Qt application, made once and kept until the process ends (a second run in the
// same process reuses it). The desktop knows the windows by the application's name: on X11 the
// window class is the name and its instance the name in lower case (Qt takes the instance from
// the program's first argument), and Wayland's application id is the executable's file name.
std::optional<std::string> ensure_application(const std::string& application_name) {
  if (QCoreApplication::instance()) return std::nullopt;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
      qEnvironmentVariableIsEmpty("DISPLAY"))
    return "no display server: neither WAYLAND_DISPLAY nor DISPLAY is set";
  static std::string instance = QString::fromStdString(application_name).toLower().toStdString();
  static int argc = 1;
  static char* argv[] = {instance.data(), nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(startup_message);
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  qInstallMessageHandler(previous);
  QCoreApplication::setApplicationName(QString::fromStdString(application_name));
  return std::nullopt;
}
}  // namespace

RunResult run_window(const Settings& settings, const ProgramFactory& make_program) {
  if (auto error = ensure_application(settings.application_name)) return RunResult{std::move(error)};
  // Dialogs closing must not end the loop; only the exit task does.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return RunResult{"the windowing system offers no screen"};
  set_default_text_size(settings.default_text_size);
  platform::QtEngine engine;
  // Installed first: the boot task may already ask something.
  platform::QtDialogs dialogs;
  dialog::Service* previous = dialog::set_service(&dialogs);
  std::unique_ptr<ProgramDriver> program =
      make_program(engine, settings.window.size, float(screen->devicePixelRatio()));
  dialogs.follow([driver = program.get()] { return platform::DialogLook{driver->theme(), driver->language()}; });
  {
    platform::QtWindow window(*program, engine, settings);
    if (!program->exit_requested()) {
      window.show();
      QCoreApplication::exec();
    }
  }
  dialog::set_service(previous);
  dialogs.follow(nullptr);
  program->shut_down();
  program.reset();
  stop_pools_at_exit();
  return RunResult{};
}

}  // namespace toolkit::detail
