#include "pdf_core/parallel.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <vector>

#include "pdf_core/batch.hpp"
#include "worker_memory.hpp"

namespace pdf_core {

namespace {

// Threads of the core's own, all running one body, joined in the order started.
class WorkerThreads {
 public:
  WorkerThreads(const std::function<void()>& body, bool prepare_memory) : entry_{&body, prepare_memory} {}
  WorkerThreads(const WorkerThreads&) = delete;
  WorkerThreads& operator=(const WorkerThreads&) = delete;
  ~WorkerThreads() { join(); }

  // Starts up to `count` more threads; stops at the first that cannot be started. Returns how many
  // were.
  std::size_t start(std::size_t count) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, worker_stack_size);
    std::size_t started = 0;
    for (; started < count; ++started) {
      pthread_t thread;
      if (pthread_create(&thread, &attributes, &thread_entry, &entry_) != 0) break;
      threads_.push_back(thread);
    }
    pthread_attr_destroy(&attributes);
    return started;
  }

  void join() {
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
    threads_.clear();
  }

 private:
  struct Entry {
    const std::function<void()>* body;
    bool prepare_memory;
  };

  static void* thread_entry(void* argument) {
    const auto* entry = static_cast<const Entry*>(argument);
    try {
      if (entry->prepare_memory) prepare_worker_memory();
      (*entry->body)();
    } catch (...) {
      // A thread that ends abnormally is joined like the others; its failure is discarded.
    }
    return nullptr;
  }

  Entry entry_;
  std::vector<pthread_t> threads_;
};

// What the threads of one loop share. A helper from a pool may start after the loop has returned:
// it still holds this, and reaches the caller's `work` and `stop` only after taking an index,
// which the loop never leaves untaken while the caller waits.
struct Loop {
  std::size_t count = 0;
  const std::function<void(std::size_t)>* work = nullptr;
  const std::function<bool()>* stop = nullptr;
  std::atomic<std::size_t> next{0};
  // Threads inside `take`; each counts itself before it takes an index.
  std::atomic<std::size_t> active{0};
  std::atomic<bool> stopped{false};
  std::mutex mutex;
  std::condition_variable idle;
  std::exception_ptr failure;  // guarded by `mutex`

  // No index is taken from now on.
  void close() { next.store(count); }

  void take() {
    active.fetch_add(1);
    for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
      if (*stop && (*stop)()) {
        stopped = true;
        close();
        break;
      }
      try {
        (*work)(i);
      } catch (...) {
        {
          const std::lock_guard lock(mutex);
          if (!failure) failure = std::current_exception();
        }
        stopped = true;
        close();
        break;
      }
    }
    if (active.fetch_sub(1) == 1) {
      const std::lock_guard lock(mutex);
      idle.notify_all();
    }
  }

  // Closes the loop and waits for the calls still running.
  void finish() {
    close();
    std::unique_lock lock(mutex);
    idle.wait(lock, [&] { return active.load() == 0; });
  }
};

}  // namespace

bool parallel_for(std::size_t count, const std::function<void(std::size_t)>& work, const ParallelOptions& options) {
  if (count == 0) return true;
  const std::size_t threads = std::min(count, std::max<std::size_t>(options.threads, 1));
  auto loop = std::make_shared<Loop>();
  loop->count = count;
  loop->work = &work;
  loop->stop = &options.stop;
  if (options.submit) {
    for (std::size_t t = 1; t < threads; ++t) options.submit([loop] { loop->take(); });
    loop->take();
  } else {
    const std::function<void()> helper = [&loop] { loop->take(); };
    WorkerThreads helpers(helper, worker_memory_wanted());
    const std::size_t started = helpers.start(options.caller_works ? threads - 1 : threads);
    if (options.caller_works || started == 0) loop->take();
    helpers.join();
  }
  loop->finish();
  if (loop->failure) std::rethrow_exception(loop->failure);
  return !loop->stopped;
}

bool run_on_worker_threads(std::size_t count, const std::function<void()>& body) {
  WorkerThreads threads(body, true);
  const std::size_t started = threads.start(count);
  threads.join();
  return started > 0 || count == 0;
}

}  // namespace pdf_core
