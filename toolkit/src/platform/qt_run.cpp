// The Qt side of toolkit::run: the application object, the engine, the program, the window and
// the event loop.
#include "platform/qt_dialogs.hpp"
#include "platform/qt_engine.hpp"
#include "platform/qt_window.hpp"
#include "toolkit/run.hpp"
#include "toolkit/thread_pool.hpp"

#include <QApplication>
#include <QScreen>

namespace toolkit::detail {

namespace {
// The process's Qt application, made once and kept until the process ends (a second run in the
// same process reuses it).
std::optional<std::string> ensure_application() {
    if (QCoreApplication::instance()) return std::nullopt;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("DISPLAY"))
        return "no display server: neither WAYLAND_DISPLAY nor DISPLAY is set";
    static int argc = 1;
    static char name[] = "toolkit";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    return std::nullopt;
}
}  // namespace

RunResult run_window(const Settings& settings, const ProgramFactory& make_program) {
    if (auto error = ensure_application()) return RunResult{std::move(error)};
    // Dialogs closing must not end the loop; only the exit task does.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return RunResult{"the windowing system offers no screen"};
    set_default_text_size(settings.default_text_size);
    platform::QtEngine engine;
    // Installed first: the boot task may already ask something.
    platform::QtDialogs dialogs;
    dialog::Service* previous = dialog::set_service(&dialogs);
    std::unique_ptr<ProgramDriver> program = make_program(engine, settings.window.size, float(screen->devicePixelRatio()));
    {
        platform::QtWindow window(*program, engine, settings);
        if (!program->exit_requested()) {
            window.show();
            QCoreApplication::exec();
        }
    }
    dialog::set_service(previous);
    program->shut_down();
    program.reset();
    stop_pools_at_exit();
    return RunResult{};
}

}  // namespace toolkit::detail
