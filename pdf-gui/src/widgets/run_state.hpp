#pragma once
// The running state that every tool page embeds, and the steps that keep it consistent: starting
// a run, cancelling it, recognising a cancelled outcome and ending the run. All of it runs on the
// GUI thread inside a page's update; only the run flag is written elsewhere (by the job body).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/cancel.hpp"
#include "widgets/run_waker.hpp"

namespace vintrelsheaf {

struct RunState {
  bool running = false;                                         // the page shows a run in progress
  pdf_core::RunFlag run_flag;                                   // the latest run's; absent before the first run
  pdf_core::CancelToken cancel = pdf_core::new_cancel_token();  // the latest run's
  float progress_value = 0.0f;                                  // the bar, 0 to 1
  std::optional<std::string> status_text;                       // absent: no status line
  bool status_is_error = false;
  // Wakes the latest run's stream when the run is cancelled, so that it lets go at once.
  std::shared_ptr<RunWaker> waker = std::make_shared<RunWaker>();
};

// "progress.cancelled" in the current language.
std::string cancelled_text();

// Whether an outcome's error text tells of a cancellation: exactly the cancelled text of the
// current language, or the core's own "Operation cancelled." (the language may have changed).
bool is_cancellation(std::string_view error_text);

// The latest run's operation has not ended yet; a page ignores Run meanwhile, even after Cancel.
bool operation_busy(const RunState& run);

// The exit question and the shell's cancel step count a page as running by this.
bool counts_as_running(const RunState& run);

// A new token, flag and waker; shown as running with an empty status line and the bar at 0.
void start_run(RunState& run);

// Cancel: sets the token, wakes the stream and shows the run as cancelled at once.
void cancel_run(RunState& run);

// Shows the run as cancelled: not running, bar at 0, the cancelled text, not an error.
void mark_cancelled(RunState& run);

// The exit confirmation's step for one page: cancel_run when the page counts as running.
void cancel_if_running(RunState& run);

// Whether the latest run was cancelled by the user. Its progress events that still arrive (they
// were on their way before the Cancel) are ignored on every page, so that they cannot overwrite
// the cancelled line or move the reset bar.
bool ignores_run_messages(const RunState& run);

// What a page does with the outcome of a run the user cancelled, which still arrives when the run
// had sent it just before the Cancel. Shown: the outcome ends the run as it would have without the
// Cancel (a success shows its done line, since its output was written; a cancellation keeps the
// cancelled line; a failure shows its error). Dropped: the cancelled line stays, whatever the
// outcome says.
enum class LateOutcome : std::uint8_t { Shown, Dropped };

// Ends the run with an error outcome: a cancellation is shown as cancelled, any other text as an
// error line with the bar at 0.
void end_run_with_error(RunState& run, std::string error_text);

// Ends the run with its summary line and the bar full.
void end_run_with_result(RunState& run, std::string summary, bool is_error = false);

}  // namespace vintrelsheaf
