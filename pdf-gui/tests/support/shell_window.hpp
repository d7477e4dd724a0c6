// The program's window without a window: the shell's update, view and subscription driven by the
// toolkit's headless loop (real tasks, dialogs answered by the test's TestDialogs). The loop is
// built once, in support/shell_window.cpp, for every test that drives the whole shell.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

#include "app/app_state.hpp"
#include "app/messages.hpp"
#include "toolkit/event.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf::testing {

class ShellWindow {
 public:
  using Update = std::function<toolkit::Task<Message>(App&, Message)>;

  // The shell as the program runs it, starting from `app`, in a window of 1100 x 700.
  explicit ShellWindow(App app);
  // The shell's view over `update` instead of the shell's, with no subscription.
  ShellWindow(App app, Update update);
  ~ShellWindow();
  ShellWindow(const ShellWindow&) = delete;
  ShellWindow& operator=(const ShellWindow&) = delete;

  App& state();
  bool exited() const;
  // How many times the view was rebuilt.
  std::size_t rebuild_count() const;

  // Hands a message to update, as a widget or a task would, and applies the queue.
  void dispatch(Message message);
  // Sends the event through the widgets and the subscription and applies the queue.
  void send(toolkit::Event event);
  // Applies the messages queued so far; true when any was applied.
  bool process();
  // Applies messages as they arrive until `done(state)` holds; false when the application exited
  // or `timeout` passed first.
  bool run_until(const std::function<bool(const App&)>& done,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  struct Loop;
  std::unique_ptr<Loop> loop_;
};

}  // namespace vintrelsheaf::testing
