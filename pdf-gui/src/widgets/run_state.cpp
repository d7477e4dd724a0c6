/*
 * Moves a page's RunState from start to end. The running field is what the page shows, while the
 * run flag tells whether the operation is still working, so the two can differ after a cancel. A
 * cancelled token stays in place until start_run replaces it.
 */
#include "widgets/run_state.hpp"

#include <utility>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {

namespace {
// The core's display text of its Cancelled error.
constexpr std::string_view core_cancelled_text = "Operation cancelled.";
}  // namespace

std::string cancelled_text() { return tr("progress.cancelled"); }

bool is_cancellation(std::string_view error_text) {
  return error_text == cancelled_text() || error_text == core_cancelled_text;
}

bool operation_busy(const RunState& run) { return run.run_flag.is_set(); }

bool counts_as_running(const RunState& run) { return run.running || operation_busy(run); }

void start_run(RunState& run) {
  // New objects, not reset ones: an earlier run's stream may still be using its own.
  run.cancel = pdf_core::new_cancel_token();
  run.run_flag = pdf_core::new_run_flag();
  run.waker = std::make_shared<RunWaker>();
  run.running = true;
  run.progress_value = 0.0f;
  run.status_text.reset();
  run.status_is_error = false;
}

void cancel_run(RunState& run) {
  // The token is set before the wake, because the woken stream checks it and would otherwise go
  // back to sleep.
  run.cancel.cancel();
  if (run.waker) run.waker->wake();
  mark_cancelled(run);
}

void mark_cancelled(RunState& run) {
  run.running = false;
  run.progress_value = 0.0f;
  run.status_text = cancelled_text();
  run.status_is_error = false;
}

void cancel_if_running(RunState& run) {
  if (counts_as_running(run)) cancel_run(run);
}

bool ignores_run_messages(const RunState& run) { return run.cancel.is_set(); }

void end_run_with_error(RunState& run, std::string error_text) {
  // A cancellation also arrives as error text, so it is sorted out before anything is marked as an
  // error.
  if (is_cancellation(error_text)) {
    mark_cancelled(run);
    return;
  }
  run.running = false;
  run.progress_value = 0.0f;
  run.status_text = std::move(error_text);
  run.status_is_error = true;
}

void end_run_with_result(RunState& run, std::string summary, bool is_error) {
  run.running = false;
  run.progress_value = 1.0f;
  run.status_text = std::move(summary);
  run.status_is_error = is_error;
}

}  // namespace vintrelsheaf
