// Running an application in a window on Qt 6 (X11 through xcb or Wayland, whichever the
// session offers; drawn in software). run() connects to the windowing system, boots the
// application on the calling thread (which becomes the GUI thread), opens the window and runs
// the event loop until an exit task closes the window. Native dialogs are shown while it runs.
#pragma once

#include "toolkit/program.hpp"
#include "toolkit/window.hpp"

#include <functional>
#include <memory>

namespace toolkit {

namespace detail {
using ProgramFactory = std::function<std::unique_ptr<ProgramDriver>(const Metrics&, Size window, float scale_factor)>;
RunResult run_window(const Settings& settings, const ProgramFactory& make_program);
}  // namespace detail

// Returns when the window has closed; the result carries the reason when the toolkit could not
// start (no display, no window). A display that is named but cannot be connected to makes Qt give
// up inside its start, where nothing can be returned: the process then ends at once with status 1
// after writing "Error: " and Qt's reason to standard error.
template <class State, class Message>
RunResult run(Application<State, Message> app, const Settings& settings) {
  return detail::run_window(settings, [&app](const Metrics& metrics, Size window, float scale) {
    return std::make_unique<Program<State, Message>>(std::move(app), metrics, window, scale);
  });
}

}  // namespace toolkit
