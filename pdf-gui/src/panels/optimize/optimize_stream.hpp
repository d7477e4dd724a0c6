#pragma once
// The Optimize run's stream: the batch speaks through progress events alone (per-file results
// included) and ends with its Finished event, so there is no outcome channel; every event comes
// back unchanged inside the page's WorkerEvent message. The rules of the other runs' stream hold:
// nothing after a cancel, Finished last, a batch that ends without Finished (it unwound, or its
// thread was refused) still gives one, so the page leaves its running state.

#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "pdf_core/optimize.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {

// The Optimize job in the core's frame: it sends the run's events, Finished last, and clears the
// run flag last.
using OptimizeRunJob = toolkit::UniqueFunction<void(pdf_core::ProgressSender, pdf_core::RunFlag)>;

// run_optimize_batch over the page's per-file jobs with the run's token.
OptimizeRunJob optimize_run_job(std::vector<pdf_core::OptimizeJob> jobs, pdf_core::CancelToken cancel);

// The body of the Optimize run's stream: the run's progress channel, the batch on its operation
// thread, and every event handed to the page until Finished.
template <class Message, class WorkerEvent>
void optimize_stream_worker(RunLink link, OptimizeRunJob job, WorkerEvent& worker_event, OperationThreadStarter start,
                            const toolkit::StreamSender<Message>& out) {
  const auto finish = [&] {
    if (!link.cancel.is_set()) out.send(worker_event(pdf_core::event::Finished{}));
  };
  auto [progress_sender, progress] =
      stream_detail::watched_channel<pdf_core::ProgressEvent>(pdf_core::progress_channel_capacity, link.waker);
  auto thread_body = [job = std::move(job), progress_sender = std::move(progress_sender), flag = link.run_flag,
                      waker = link.waker]() mutable {
    const stream_detail::WakeAtEnd at_end(waker);
    job(std::move(progress_sender), std::move(flag));
  };
  const pdf_core::RunFlag watched_flag = link.run_flag;
  if (stream_detail::launch(std::move(thread_body), std::move(link.run_flag), start)) {
    finish();
    return;
  }

  bool ended = false;
  stream_detail::pump(link, [&] {
    auto event = progress.try_recv();
    if (auto* value = std::get_if<pdf_core::ProgressEvent>(&event)) {
      if (std::holds_alternative<pdf_core::event::Finished>(*value)) {
        ended = true;
        return stream_detail::Pass::Stop;
      }
      return out.send(worker_event(std::move(*value))) ? stream_detail::Pass::Again : stream_detail::Pass::Stop;
    }
    if (std::get<pdf_core::TryRecvError>(event) == pdf_core::TryRecvError::Empty) {
      return stream_detail::Pass::Idle;
    }
    ended = true;  // every sender is gone without a Finished event
    return stream_detail::Pass::Stop;
  });
  // As in the other runs' stream: Finished only once the batch's flag is clear.
  progress.close();
  stream_detail::wait_for_flag_clear(watched_flag, *link.waker);
  if (ended) finish();
}

// The Optimize page's run task: call after start_run; `worker_event` wraps an event in the page's
// WorkerEvent message.
template <class WorkerEvent>
auto optimize_stream_task(const RunState& run, OptimizeRunJob job, WorkerEvent worker_event,
                          OperationThreadStarter start = start_operation_thread)
    -> toolkit::Task<std::invoke_result_t<WorkerEvent&, pdf_core::ProgressEvent>> {
  using Message = std::invoke_result_t<WorkerEvent&, pdf_core::ProgressEvent>;
  return stream_detail::stream_task<Message>([link = link_to(run), job = std::move(job),
                                              worker_event = std::move(worker_event),
                                              start](toolkit::StreamSender<Message> out) mutable {
    optimize_stream_worker(std::move(link), std::move(job), worker_event, start, out);
  });
}

}  // namespace vintrelsheaf
