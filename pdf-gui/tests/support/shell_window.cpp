/*
 * Keeps the toolkit's headless loop behind a pointer to Loop, so that tests which include the
 * header need neither the loop's template nor the shell's update and view. Both constructors build
 * an Application whose start function returns a copy of the given App, and the other methods hand
 * straight over to the loop.
 */
#include "support/shell_window.hpp"

#include <utility>

#include "app/subscription.hpp"
#include "app/update.hpp"
#include "app/view.hpp"
#include "toolkit/headless_application.hpp"

namespace vintrelsheaf::testing {

namespace {
constexpr toolkit::Size window_size{1100, 700};
}  // namespace

// The header only declares this type. The destructor must stay below this definition, because
// unique_ptr can delete a Loop only where the type is complete.
struct ShellWindow::Loop {
  toolkit::HeadlessApplication<App, Message> app;
};

ShellWindow::ShellWindow(App app)
    : loop_(new Loop{toolkit::HeadlessApplication<App, Message>(
          toolkit::Application<App, Message>([app] { return app; }, app_update, app_view)
              .subscription(app_subscription),
          window_size)}) {}

ShellWindow::ShellWindow(App app, Update update)
    : loop_(new Loop{toolkit::HeadlessApplication<App, Message>(
          toolkit::Application<App, Message>([app] { return app; }, std::move(update), app_view), window_size)}) {}

ShellWindow::~ShellWindow() = default;

App& ShellWindow::state() { return loop_->app.state(); }
bool ShellWindow::exited() const { return loop_->app.exited(); }
std::size_t ShellWindow::rebuild_count() const { return loop_->app.program().rebuild_count(); }
void ShellWindow::dispatch(Message message) { loop_->app.dispatch(std::move(message)); }
void ShellWindow::send(toolkit::Event event) { loop_->app.send(std::move(event)); }
bool ShellWindow::process() { return loop_->app.process(); }
bool ShellWindow::run_until(const std::function<bool(const App&)>& done, std::chrono::milliseconds timeout) {
  return loop_->app.run_until(done, timeout);
}

}  // namespace vintrelsheaf::testing
