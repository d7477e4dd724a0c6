#pragma once
// The one way the program ends: the sidebar's Exit entry and the window's close button both ask,
// and while a tool runs a yes/no question names the running tools first. After Yes every run is
// cancelled and the program waits a moment for the operations to stop, so that their saves remove
// their temporary files, before it ends.

#include <chrono>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "app/messages.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

// How long Yes waits for cancelled operations before the program ends anyway.
inline constexpr std::chrono::milliseconds cancelled_runs_wait{2000};

// The fixed English names of the running tools, in Tab order; empty when none runs.
std::vector<std::string> running_tool_names(const App& app);

// The question's title and body for these names (at least one): the message naming them, an
// empty line, and the warning that the runs will be cancelled.
std::string exit_question_title();
std::string exit_question_body(const std::vector<std::string>& names);

// Shows the question and yields ExitConfirmed with true for Yes, false for No or a closed dialog.
toolkit::Task<Message> exit_confirmation(std::vector<std::string> names);

// Cancels every tool that counts as running, in Tab order.
void cancel_every_run(App& app);

// Whether some tool's operation thread is still busy (its run flag is set).
bool any_operation_busy(const App& app);

// Yields CancelledRunsWaited once every operation busy now has ended, or after `limit`, whichever
// comes first; the wait runs off the GUI thread.
toolkit::Task<Message> wait_for_cancelled_runs(const App& app, std::chrono::milliseconds limit = cancelled_runs_wait);

// The answer of the exit question and the end of the wait, applied to the state.
toolkit::Task<Message> exit_requested(const App& app);
toolkit::Task<Message> exit_confirmed(App& app, bool yes);
toolkit::Task<Message> cancelled_runs_waited(const App& app);

}  // namespace vintrelsheaf
