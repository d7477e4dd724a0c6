// The async runtime's threads: a pool of worker threads taking jobs from one queue. Threads are
// started as jobs need them, up to a maximum, and wait on a condition variable while there is
// nothing to do (an idle pool costs no CPU). Two process-wide pools exist: the executor, whose
// threads run the tasks' short work, and the blocking pool for work that waits (file reading,
// stream bodies). Neither ever runs anything on the GUI thread.
#pragma once

#include "toolkit/unique_function.hpp"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace toolkit {

class ThreadPool {
 public:
  explicit ThreadPool(std::size_t max_threads);
  // Drops the jobs not yet started (destroying them without a call) and waits for the running ones.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Queues the job; it runs on one of the pool's threads. Never blocks. A job that throws
  // just ends. After shut_down the job is destroyed without a call.
  void submit(UniqueFunction<void()> job);
  // Stops taking jobs and drops those not yet started; running jobs finish.
  void shut_down();
  // Waits until the running jobs have finished or the deadline has passed; true when they
  // have (the threads have then ended and are joined). Call after shut_down.
  bool wait_finished(std::chrono::steady_clock::time_point deadline);

  std::size_t max_threads() const { return max_threads_; }
  // Threads started so far.
  std::size_t thread_count() const;

 private:
  void work();

  const std::size_t max_threads_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable finished_;
  std::deque<UniqueFunction<void()>> queue_;
  std::vector<std::thread> threads_;
  std::size_t idle_ = 0;
  std::size_t working_threads_ = 0;  // started and not yet returned
  bool stopping_ = false;
};

// The process-wide executor: as many threads as there are available processors.
ThreadPool& executor();
// The process-wide blocking pool: up to 512 threads, one per job while it runs.
ThreadPool& blocking_pool();

// How long the ordinary exit waits for jobs still running on the process-wide pools.
inline constexpr std::chrono::seconds EXIT_GRACE{5};

// Makes the ordinary end of the process (returning from main, std::exit) first stop both
// process-wide pools: no new jobs, the queued ones dropped (their futures resolve as not
// completed), and the running ones waited for up to EXIT_GRACE, all before the static objects
// made so far (a translation table a job may read) are destroyed. The runtime calls this when
// a run ends; exit_process still ends the process at once.
void stop_pools_at_exit();

}  // namespace toolkit
