#pragma once
// Steps of a run that the tool pages take alike: refusing a Run with the reason on the page's error
// line, the task of a run that was started, ending a run with its outcome (the core's error text,
// or the page's summary of what it wrote), and the run messages (Run, Cancel, Progress, Finished)
// put together.

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "main/translations.hpp"
#include "panels/panel_messages.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/progress.hpp"
#include "toolkit/task.hpp"
#include "widgets/progress.hpp"
#include "widgets/progress_stream.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf {

// Run was refused by one of the page's own checks: the translated `key` as an error line.
inline void refuse_run(RunState& run, const char* key) {
  run.status_text = tr(key);
  run.status_is_error = true;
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
// the summary with the bar full, or the error (a cancellation shown as cancelled). A cancelled
// run's late outcome changes nothing.
template <class T, class DoneText>
void finish_run(RunState& run, pdf_core::Outcome<T> outcome, DoneText done_text) {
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

// The run messages of a page whose run ends with a T: Run returns `start()` (the page's checks and
// its run task), Cancel cancels the run, Progress moves the line and the bar, Finished ends the run
// as finish_run does with `done_text`. Nothing for any other message.
template <class T, class Message, class Start, class DoneText>
std::optional<toolkit::Task<Message>> run_update(RunState& run, Message& message, Start start, DoneText done_text) {
  namespace pm = panel_message;
  using Task = toolkit::Task<Message>;
  return std::visit(
      [&](auto& alternative) -> std::optional<Task> {
        using M = std::decay_t<decltype(alternative)>;
        if constexpr (std::is_same_v<M, pm::Run>) {
          return start();
        } else if constexpr (std::is_same_v<M, pm::Cancel>) {
          cancel_run(run);
        } else if constexpr (std::is_same_v<M, pm::Progress>) {
          apply_progress(run, alternative.event);
        } else if constexpr (std::is_same_v<M, pm::Finished<T>>) {
          finish_run(run, std::move(alternative.outcome), done_text);
        } else {
          return std::nullopt;
        }
        return Task{};
      },
      message);
}

}  // namespace vintrelsheaf
