#pragma once
// Runs independent pieces of work on the machine's cores.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "pdf_core/batch.hpp"
#include "worker_memory.hpp"

namespace pdf_core {

// Calls `work(thread_state, i)` for every i in [0, count), spread over at most `max_threads`
// threads, each with its own `State` (made by `make_state`). Returns false when `stop()` turned
// true before every item ran.
template <class MakeState, class Work, class Stop>
bool parallel_for(std::size_t count, std::size_t max_threads, MakeState make_state, Work work, Stop stop) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopped{false};
  auto run = [&] {
    auto state = make_state();
    for (;;) {
      if (stopped.load(std::memory_order_relaxed)) return;
      if (stop()) {
        stopped = true;
        return;
      }
      const std::size_t i = next.fetch_add(1);
      if (i >= count) return;
      work(state, i);
    }
  };
  const std::size_t threads = std::min(count, std::max<std::size_t>(max_threads, 1));
  if (threads <= 1) {
    run();
    return !stopped;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  const bool tuned = worker_memory_wanted();
  for (std::size_t t = 1; t < threads; ++t) {
    pool.emplace_back([&] {
      if (tuned) prepare_worker_memory();
      run();
    });
  }
  run();
  for (std::thread& thread : pool) thread.join();
  return !stopped;
}

// The cores that per-stream work may use: the ones this process may run on, not the machine's,
// so that a run held to two cores does not start eight threads to share them; and, while batch
// workers run, their share of them, so that four workers do not start eight threads each.
inline std::size_t stream_worker_count() {
  const std::uint64_t processors = available_processors().value_or(1);
  const std::uint64_t workers = std::max<std::uint64_t>(detail::running_batch_workers(), 1);
  return static_cast<std::size_t>(std::clamp<std::uint64_t>(processors / workers, 1, 8));
}

}  // namespace pdf_core
