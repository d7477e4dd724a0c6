#pragma once
// The task behind a page's Run: the operation runs on a thread of its own while its progress
// events and its outcome come back as the page's messages. The stream's body lives on the
// toolkit's blocking pool and sleeps on the run's waker between messages, so a run costs no CPU
// beyond its operation. Its rules:
// - the outcome is looked at before the progress events: once it is there, the Finished message
//   is sent and the stream ends, dropping events still queued, so Finished is the last message;
// - once the run is cancelled, nothing more is built or sent; the receivers are dropped, so the
//   operation's later sends fail at once instead of waiting;
// - a job that unwinds, or a thread the system refuses, still ends with a Finished error message,
//   so the page leaves its running state; a refused thread also clears the run flag;
// - back-pressure in two steps: the operation waits while 128 events are queued, the body while 64
//   messages wait for the GUI thread.
// The job body itself (the core's run_merge, run_split...) holds the run-flag guard and sends
// the outcome; the stream adds neither.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "pdf_core/cancel.hpp"
#include "pdf_core/channel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/progress.hpp"
#include "toolkit/task.hpp"
#include "toolkit/unique_function.hpp"
#include "widgets/operation_thread.hpp"
#include "widgets/run_state.hpp"
#include "widgets/run_waker.hpp"

namespace vintrelsheaf {

// Messages waiting between a run's stream and the GUI thread.
inline constexpr std::size_t stream_channel_capacity = toolkit::STREAM_CHANNEL_CAPACITY;

// A run's job in the core's job-body frame: it takes the progress sender, sends one outcome and
// clears the run flag last, on every way out.
template <class T>
using RunJob = toolkit::UniqueFunction<void(pdf_core::ProgressSender, pdf_core::OutcomeSender<T>, pdf_core::RunFlag)>;

// A core job body (run_merge, run_mix, run_split, run_insert, run_rotate_batch, run_extract_batch)
// with the options record the page built for it.
template <class Options, class T>
RunJob<T> bind_job(void (*job_body)(Options, pdf_core::ProgressSender, pdf_core::OutcomeSender<T>, pdf_core::RunFlag),
                   Options options) {
  return [job_body, options = std::move(options)](
             pdf_core::ProgressSender progress, pdf_core::OutcomeSender<T> outcome, pdf_core::RunFlag flag) mutable {
    job_body(std::move(options), std::move(progress), std::move(outcome), std::move(flag));
  };
}

// An error outcome with its display text.
template <class T>
pdf_core::Outcome<T> failed_outcome(std::string error_text) {
  return pdf_core::Outcome<T>(std::in_place_index<1>, std::move(error_text));
}

// What a run's stream keeps of the page's running state: the latest run's token, flag and waker.
struct RunLink {
  pdf_core::CancelToken cancel;
  pdf_core::RunFlag run_flag;
  std::shared_ptr<RunWaker> waker;
};
RunLink link_to(const RunState& run);

namespace stream_detail {

// A channel whose every value, and the departure of its last sender, wakes the run's stream.
template <class V>
std::pair<pdf_core::Sender<V>, pdf_core::Receiver<V>> watched_channel(std::size_t capacity,
                                                                      const std::shared_ptr<RunWaker>& waker) {
  auto [sender, receiver] = pdf_core::bounded_channel<V>(capacity);
  receiver.set_waker([waker] { waker->wake(); });
  return {std::move(sender), std::move(receiver)};
}

// Starts the operation thread; the link's flag goes to `thread_body`'s job only if the thread
// runs, so on a refusal the flag is cleared here and the refusal's text comes back.
std::optional<std::string> launch(toolkit::UniqueFunction<void()> thread_body, pdf_core::RunFlag spare_flag,
                                  OperationThreadStarter start);

// Wakes the run's stream when the operation thread's body ends, by return or by unwinding: its job
// has cleared the run flag by then.
class WakeAtEnd {
 public:
  explicit WakeAtEnd(std::shared_ptr<RunWaker> waker) : waker_(std::move(waker)) {}
  ~WakeAtEnd() { waker_->wake(); }
  WakeAtEnd(const WakeAtEnd&) = delete;
  WakeAtEnd& operator=(const WakeAtEnd&) = delete;

 private:
  std::shared_ptr<RunWaker> waker_;
};

// Sleeps until `flag` is clear, woken by the operation thread as its body ends (WakeAtEnd).
void wait_for_flag_clear(const pdf_core::RunFlag& flag, RunWaker& waker);

// The core's text for a failure it cannot name: a job that ended without an outcome.
std::string unnamed_failure_text();

enum class Pass { Again, Idle, Stop };

// Runs `pass` until it says Stop or the run is cancelled; after a pass that found nothing to do
// the body sleeps until something wakes it.
template <class F>
void pump(const RunLink& link, F&& pass) {
  for (;;) {
    const auto seen = link.waker->look();
    if (link.cancel.is_set()) return;
    const Pass result = pass();
    if (result == Pass::Stop) return;
    if (result == Pass::Idle) link.waker->wait_past(seen);
  }
}

// The task that runs `body` as a stream of the page's messages.
template <class Message, class Body>
toolkit::Task<Message> stream_task(Body body) {
  return toolkit::Task<Message>::run(toolkit::stream::channel<Message>(stream_channel_capacity, std::move(body)),
                                     [](Message message) { return message; });
}

}  // namespace stream_detail

// The body of a run's stream, on the blocking pool: opens the run's two channels, starts the job
// on its operation thread and hands what comes back to the page until the run ends.
template <class T, class Message, class ProgressMessage, class FinishedMessage>
void progress_stream_worker(RunLink link, RunJob<T> job, ProgressMessage& progress_message,
                            FinishedMessage& finished_message, OperationThreadStarter start,
                            const toolkit::StreamSender<Message>& out) {
  const auto finish = [&](pdf_core::Outcome<T> outcome) {
    if (!link.cancel.is_set()) out.send(finished_message(std::move(outcome)));
  };
  auto [progress_sender, progress] =
      stream_detail::watched_channel<pdf_core::ProgressEvent>(pdf_core::progress_channel_capacity, link.waker);
  auto [outcome_sender, outcomes] =
      stream_detail::watched_channel<pdf_core::Outcome<T>>(pdf_core::outcome_channel_capacity, link.waker);

  auto thread_body = [job = std::move(job), progress_sender = std::move(progress_sender),
                      outcome_sender = std::move(outcome_sender), flag = link.run_flag,
                      waker = link.waker]() mutable {
    const stream_detail::WakeAtEnd at_end(waker);
    try {
      job(std::move(progress_sender), pdf_core::OutcomeSender<T>(outcome_sender), std::move(flag));
    } catch (...) {
      // The job unwound before sending its outcome: its failure is the outcome, so that the page
      // leaves the run and shows why.
      outcome_sender.send(failed_outcome<T>(pdf_core::error_from_current_exception().message()));
    }
  };
  const pdf_core::RunFlag watched_flag = link.run_flag;
  if (auto refusal = stream_detail::launch(std::move(thread_body), std::move(link.run_flag), start)) {
    finish(failed_outcome<T>(std::move(*refusal)));
    return;
  }

  std::optional<pdf_core::Outcome<T>> ended;
  stream_detail::pump(link, [&] {
    auto outcome = outcomes.try_recv();
    if (auto* value = std::get_if<pdf_core::Outcome<T>>(&outcome)) {
      ended = std::move(*value);
      return stream_detail::Pass::Stop;
    }
    if (std::get<pdf_core::TryRecvError>(outcome) == pdf_core::TryRecvError::Disconnected) {
      ended = failed_outcome<T>(stream_detail::unnamed_failure_text());
      return stream_detail::Pass::Stop;
    }
    auto event = progress.try_recv();
    auto* value = std::get_if<pdf_core::ProgressEvent>(&event);
    if (!value) return stream_detail::Pass::Idle;
    return out.send(progress_message(std::move(*value))) ? stream_detail::Pass::Again : stream_detail::Pass::Stop;
  });
  // The operation clears its flag just after its outcome, and a cancelled one whenever it stops;
  // the page keeps Run disabled while the flag is set. So the stream lets go of the operation's
  // channels (its later sends fail at once), waits for the flag, and only then sends Finished;
  // a cancelled run's stream ends without a message, and its end rebuilds the page's view.
  progress.close();
  outcomes.close();
  stream_detail::wait_for_flag_clear(watched_flag, *link.waker);
  if (ended) finish(std::move(*ended));
}

// The run task of a page: call after start_run, with the job and the page's two message makers
// (a ProgressEvent into its Progress message, an outcome into its Finished message). Its messages
// reach the page whichever page is shown.
template <class T, class ProgressMessage, class FinishedMessage>
auto progress_stream_task(const RunState& run, RunJob<T> job, ProgressMessage progress_message,
                          FinishedMessage finished_message, OperationThreadStarter start = start_operation_thread)
    -> toolkit::Task<std::invoke_result_t<FinishedMessage&, pdf_core::Outcome<T>>> {
  using Message = std::invoke_result_t<FinishedMessage&, pdf_core::Outcome<T>>;
  static_assert(std::is_same_v<std::invoke_result_t<ProgressMessage&, pdf_core::ProgressEvent>, Message>,
                "both makers give the page's message type");
  return stream_detail::stream_task<Message>(
      [link = link_to(run), job = std::move(job), progress_message = std::move(progress_message),
       finished_message = std::move(finished_message), start](toolkit::StreamSender<Message> out) mutable {
        progress_stream_worker<T>(std::move(link), std::move(job), progress_message, finished_message, start, out);
      });
}

}  // namespace vintrelsheaf
