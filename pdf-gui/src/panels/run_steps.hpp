#pragma once
// Steps of a run that the tool pages take alike: the checks a Run meets before it starts (the reason of a refusal on
// the page's error line), the task of a run that was started, ending a run with its outcome (the core's error text,
// or the page's summary of what it wrote), and the run messages (Run, Cancel, Progress, Finished) put together.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "main/translation/translations.hpp"
#include "panels/panel_messages.hpp"
#include "panels/run_given.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/progress.hpp"
#include "toolkit/task.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress.hpp"
#include "widgets/progress_stream.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// One of a Run's checks: when `failed`, the run is refused with the translated `key`.
struct RunCheck {
  bool failed = false;
  const char* key = "";
};

// The first check that failed, as its translated text; none when all passed.
inline std::optional<std::string> first_refusal(std::initializer_list<RunCheck> checks) {
  for (const RunCheck& check : checks) {
    if (check.failed) return tr(check.key);
  }
  return std::nullopt;
}

// A Run as every page takes it. Never while the latest run's operation is still going, and
// nothing changes then, not even the status line; otherwise the page's own checks run
// (`refusal()`, the reason of the first that fails, or none), and a refusal goes to the page's
// error line with the bar empty. A run that passes is started on `run`, and `launch()` gives its
// task: it is called only after the start, so that the job it builds holds the new run's token.
template <class Message, class Refusal, class Launch>
toolkit::Task<Message> start_if_allowed(RunState& run, Refusal refusal, Launch launch) {
  if (operation_busy(run)) return {};
  if (std::optional<std::string> why = refusal()) {
    run.status_text = std::move(*why);
    run.status_is_error = true;
    // An earlier run's full bar does not stand beside the refusal.
    run.progress_value = 0.0f;
    return {};
  }
  start_run(run);
  return launch();
}

// The refusal for locked inputs goes once no input is locked without its password any more: the
// line would tell the user to do what is done.
inline void drop_passwords_refusal(RunState& run, bool any_locked) {
  if (any_locked || run.running || !run.status_is_error || run.status_text != tr("common.enter_passwords")) return;
  run.status_text.reset();
  run.status_is_error = false;
}

// The task of the run just started on `run` (start_run): `job` on an operation thread of its own,
// its progress events coming back as the page's Progress messages and its outcome as Finished.
template <class Message, class T>
toolkit::Task<Message> run_stream(const RunState& run, RunJob<T> job) {
  namespace pm = panel_message;
  return progress_stream_task(
      run, std::move(job), [](pdf_core::ProgressEvent event) { return Message{pm::Progress{std::move(event)}}; },
      [](pdf_core::Outcome<T> outcome) { return Message{pm::Finished<T>{std::move(outcome)}}; });
}

// The line a run's result ends with, where a result can also tell of a failure (a batch that
// wrote nothing).
struct RunSummary {
  std::string text;
  bool is_error = false;
};

// The outcome of a run whose result is summed up by `done_text(result)` (a text, or a RunSummary):
// the summary with the bar full, or the error (a cancellation shown as cancelled). The outcome of
// a run the user cancelled is shown or dropped as `late` says.
template <class T, class DoneText>
void finish_run(RunState& run, pdf_core::Outcome<T> outcome, DoneText done_text, LateOutcome late) {
  if (late == LateOutcome::Dropped && ignores_run_messages(run)) return;
  if (auto* error = std::get_if<std::string>(&outcome)) {
    end_run_with_error(run, std::move(*error));
    return;
  }
  auto summary = done_text(std::get<T>(outcome));
  if constexpr (std::is_same_v<decltype(summary), RunSummary>) {
    end_run_with_result(run, std::move(summary.text), summary.is_error);
  } else {
    end_run_with_result(run, std::move(summary));
  }
}

template <class T>
inline constexpr bool is_finished_message = false;
template <class T>
inline constexpr bool is_finished_message<panel_message::Finished<T>> = true;

// The run messages: Run and Cancel on every page, Progress and Finished on the pages whose run
// ends with an outcome (Optimize's events are its own).
template <class T>
inline constexpr bool is_run_message =
    std::is_same_v<T, panel_message::Run> || std::is_same_v<T, panel_message::Cancel> ||
    std::is_same_v<T, panel_message::Progress> || is_finished_message<T>;

// A page without a Finished message has no done line.
struct NoDoneText {};

// What a page does with a cancelled run's late outcome: its description's `late_outcome`, Shown
// when it has none.
template <class Page>
constexpr LateOutcome late_outcome_of() {
  if constexpr (requires { Page::late_outcome; }) return Page::late_outcome;
  else return LateOutcome::Shown;
}

// One run message of a page: Run returns `start(panel)` (the page's checks and its run task),
// Cancel cancels the run, Progress moves the line and the bar (not after a Cancel), Finished ends
// the run as finish_run does with `done_text(panel, result)` and `late`.
template <class Message, class Panel, class M, class Start, class DoneText>
toolkit::Task<Message> run_message(Panel& panel, M& message, Start& start, DoneText& done_text, LateOutcome late) {
  namespace pm = panel_message;
  static_assert(is_run_message<M>);
  RunState& run = panel.run;
  if constexpr (std::is_same_v<M, pm::Run>) {
    return start(panel);
  } else if constexpr (std::is_same_v<M, pm::Cancel>) {
    cancel_run(run);
  } else if constexpr (std::is_same_v<M, pm::Progress>) {
    apply_progress(run, message.event);
  } else {
    static_assert(!std::is_same_v<DoneText, NoDoneText>, "a page with a Finished message names its done line");
    const auto result_text = [&](const auto& result) { return done_text(panel, result); };
    finish_run(run, std::move(message.outcome), result_text, late);
  }
  return {};
}

}  // namespace vintrelsheaf
