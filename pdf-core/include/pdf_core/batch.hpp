#pragma once
// The batch runner: one job per input, taken by a small pool of worker threads from a shared
// queue, in input order or largest first; results come back in input order.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "os/processors.hpp"
#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"

namespace pdf_core {

// The worker count the front end's setting asks for, for the whole process: 0 means automatic.
void set_batch_worker_limit(std::uint64_t limit);
std::uint64_t batch_worker_limit();

// The processors this process may run on (its affinity mask, which taskset or a container may
// narrow), else the ones online; nothing when neither can be read. The front end's pools count the
// same ones.
using os::available_processors;

// The limit when set, else min(available processors, 4), or 2 when they cannot be read.
std::uint64_t batch_worker_count();
// The rule with the limit and the processor count given (absent: unknown).
std::uint64_t batch_worker_count_for(std::uint64_t limit, std::optional<std::uint64_t> processors);

struct BatchFailure {
  std::string name;
  std::string error;         // the error's display text
  std::uint64_t number = 0;  // 1-based position in the input list
  bool operator==(const BatchFailure&) const = default;
};

struct BatchSummary {
  std::vector<std::string> outputs;  // output paths written, in input order
  std::vector<BatchFailure> failures;
  bool operator==(const BatchSummary&) const = default;
};

// Stack size of the threads the core starts.
inline constexpr std::size_t worker_stack_size = std::size_t{2} << 20;

// Runs `body` on `count` new threads, each with a 2 MiB stack and no name, and waits for all of
// them in the order started. When a thread cannot be started the ones already running carry on;
// false when none could be started.
bool run_on_worker_threads(std::size_t count, const std::function<void()>& body);

template <class T>
using BatchResult = std::vector<std::pair<std::size_t, Result<T>>>;

// How a batch takes its jobs. Taking the largest files first keeps the workers busy to the end: a
// large file taken last would leave the others idle while it runs alone.
struct BatchPlan {
  // The order the workers take the jobs in, a permutation of their indices; empty: input order.
  std::vector<std::size_t> order;
  // When set, a job's failure (other than Cancelled) stops the jobs after it in input order: none
  // of them is taken from then on, and each comes back Cancelled unless it had been taken
  // already; the jobs before it are still taken. Whatever the order, every job before the first
  // failure in input order then runs, so that failure is the one a run in input order would meet.
  bool failure_stops_later_jobs = false;
};

// The indices of `paths` by the size of the file each names, largest first; a file that cannot be
// read counts as empty. Equal sizes keep their input order.
std::vector<std::size_t> largest_first(const std::vector<std::filesystem::path>& paths);

// The indices of `paths` by the work each file is likely to take, heaviest first: its size, plus
// `bytes_per_object` for each object its last cross-reference section counts (/Size, read from
// the file's end). A file whose count cannot be read counts by its size alone; equal estimates
// keep their input order. With no weight per object this is `largest_first`.
std::vector<std::size_t> heaviest_first(const std::vector<std::filesystem::path>& paths,
                                        std::uint64_t bytes_per_object);

// The object count the last cross-reference section of a file states (its /Size), found from the
// end of the file: in the trailer, or in the cross-reference stream that startxref points to.
// Nothing when neither can be read.
std::optional<std::uint64_t> stated_object_count(const std::filesystem::path& path);

namespace detail {
// Calls `job(position)` for every position below `count`, taken in ascending order from one queue
// by `workers` new threads (pdf_core/parallel.hpp) while the calling thread waits; no position is taken once `stop`
// is set. A call that throws leaves its job's slot empty and the other jobs run on.
void run_workers(std::size_t count, std::size_t workers, const CancelToken& stop,
                 const std::function<void(std::size_t position)>& job);
// The batch workers running now, over every batch of the process.
std::size_t running_batch_workers();
}  // namespace detail

// Runs job(index, job, shared) for every job on min(max(batch_worker_count(), 1), jobs) workers,
// taken as `plan` says. Workers take no job once `stop` is set; such jobs come back as Cancelled.
// A job that throws becomes that job's failure and never touches the others.
template <class Job, class Shared, class JobFunction,
          class T = typename std::invoke_result_t<JobFunction&, std::size_t, Job&, const Shared&>::value_type>
BatchResult<T> run_batch(std::vector<Job> jobs, std::shared_ptr<const Shared> shared, const CancelToken& stop,
                         JobFunction&& job_function, BatchPlan plan = {}) {
  BatchResult<T> results;
  if (jobs.empty()) return results;
  const std::size_t workers = std::min<std::size_t>(std::max<std::uint64_t>(batch_worker_count(), 1), jobs.size());
  if (plan.order.size() != jobs.size()) {
    plan.order.resize(jobs.size());
    for (std::size_t i = 0; i < jobs.size(); ++i) plan.order[i] = i;
  }

  std::mutex results_lock;  // "batch results lock"
  std::vector<std::optional<Result<T>>> slots(jobs.size());
  // The lowest index of a failed job, when failures stop the later jobs.
  std::atomic<std::size_t> first_failure{jobs.size()};

  // The workers take the jobs by their position in the plan.
  detail::run_workers(jobs.size(), workers, stop, [&](std::size_t position) {
    const std::size_t index = plan.order[position];
    std::optional<Result<T>> result;
    if (plan.failure_stops_later_jobs && index > first_failure.load()) {
      result.emplace(PdfCoreError::cancelled());
    } else {
      try {
        result.emplace(job_function(index, jobs[index], *shared));
      } catch (...) {
        result.emplace(error_from_current_exception());
      }
      if (plan.failure_stops_later_jobs && !*result && result->error().kind() != ErrorKind::Cancelled) {
        std::size_t lowest = first_failure.load();
        while (index < lowest && !first_failure.compare_exchange_weak(lowest, index)) {
        }
      }
    }
    std::lock_guard lock(results_lock);
    slots[index] = std::move(result);
  });

  const bool stopped = is_cancelled(stop);
  std::lock_guard lock(results_lock);
  results.reserve(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) {
      results.emplace_back(i, std::move(*slots[i]));
    } else {
      results.emplace_back(
          i, stopped ? PdfCoreError::cancelled() : PdfCoreError::other("batch worker did not process job"));
    }
    slots[i].reset();
  }
  return results;
}

}  // namespace pdf_core
