#pragma once
// Work that waits on the file system runs on the async runtime's blocking pool, never on the GUI
// thread. `run_blocking` hands one job to the pool and always answers, once: with the job's value,
// or with a text when the job threw or the pool dropped it unrun; `blocking_task` makes that answer
// one message of a panel.

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "pdf_core/job.hpp"
#include "toolkit/future.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

// The translated "progress.task_cancelled": the answer of a job that did not complete.
std::string task_cancelled_text();

// A future of `job()` run on the blocking pool: its value, or the translated
// "progress.task_cancelled" (translated when the failure is seen) when `job` threw or the pool
// dropped it. A throw stops at this boundary.
template <class Job>
auto run_blocking(Job job) -> toolkit::Future<pdf_core::Outcome<std::invoke_result_t<Job&>>> {
  using T = std::invoke_result_t<Job&>;
  using Answer = pdf_core::Outcome<T>;
  auto guarded = [job = std::move(job)]() mutable -> Answer {
    try {
      return Answer(std::in_place_index<0>, job());
    } catch (...) {
      return Answer(std::in_place_index<1>, task_cancelled_text());
    }
  };
  return toolkit::Future<Answer>(
      [guarded = std::move(guarded)](typename toolkit::Future<Answer>::Resolve resolve) mutable {
        toolkit::blocking(std::move(guarded))
            .start([resolve = std::move(resolve)](toolkit::Completion<Answer> done) mutable {
              if (done) {
                resolve(std::move(*done));
              } else {
                resolve(Answer(std::in_place_index<1>, task_cancelled_text()));
              }
            });
      });
}

// The answer of a job that itself answers with a value or an error text, as one of these.
template <class T>
pdf_core::Outcome<T> flatten_outcome(pdf_core::Outcome<pdf_core::Outcome<T>> answer) {
  if (auto* inner = std::get_if<0>(&answer)) return std::move(*inner);
  return pdf_core::Outcome<T>(std::in_place_index<1>, std::get<1>(std::move(answer)));
}

// A task that runs `job` through `run_blocking` and yields one message, `to_message(answer)`.
template <class Job, class ToMessage>
auto blocking_task(Job job, ToMessage to_message) {
  using Answer = pdf_core::Outcome<std::invoke_result_t<Job&>>;
  using Message = std::invoke_result_t<ToMessage&, Answer>;
  return toolkit::Task<Message>::perform(run_blocking(std::move(job)), std::move(to_message));
}

// Calls `work(i)` once for every i below `count`, on the calling thread and on up to
// `threads - 1` threads of the blocking pool, and returns when every call has returned. Indexes are
// taken in ascending order. The caller works as well, so the call ends even when the pool has no
// thread to spare; helpers that start late find nothing left. A call that throws ends as if it
// had returned.
void for_each_index_in_parallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work);

}  // namespace vintrelsheaf
