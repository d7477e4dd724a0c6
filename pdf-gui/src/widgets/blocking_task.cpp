#include "widgets/blocking_task.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "main/translation/translations.hpp"
#include "toolkit/thread_pool.hpp"

namespace vintrelsheaf {

std::string task_cancelled_text() { return tr("progress.task_cancelled"); }

namespace {

// Shared by the caller and its helpers; a helper that starts after the caller returned still
// holds it, and touches `work` only while an index was left, which keeps the caller waiting.
struct SharedWork {
  std::size_t count = 0;
  const std::function<void(std::size_t)>* work = nullptr;
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable all_done;
  std::size_t done = 0;

  void take_indexes() {
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      try {
        (*work)(i);
      } catch (...) {
        // A call that throws still counts as done, or the caller would wait for ever.
      }
      const std::lock_guard lock(mutex);
      if (++done == count) all_done.notify_all();
    }
  }
};

}  // namespace

void for_each_index_in_parallel(std::size_t count, std::size_t threads,
                                const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  auto shared = std::make_shared<SharedWork>();
  shared->count = count;
  shared->work = &work;
  const std::size_t helpers = std::min(std::max<std::size_t>(threads, 1), count) - 1;
  for (std::size_t h = 0; h < helpers; ++h) {
    toolkit::blocking_pool().submit([shared] { shared->take_indexes(); });
  }
  shared->take_indexes();
  std::unique_lock lock(shared->mutex);
  shared->all_done.wait(lock, [&] { return shared->done == count; });
}

}  // namespace vintrelsheaf
