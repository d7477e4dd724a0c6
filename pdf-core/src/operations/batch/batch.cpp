#include "pdf_core/batch.hpp"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <numeric>

#include "worker_memory.hpp"

namespace pdf_core {

namespace {
std::atomic<std::uint64_t> worker_limit{0};
}  // namespace

void set_batch_worker_limit(std::uint64_t limit) { worker_limit.store(limit, std::memory_order_relaxed); }

std::uint64_t batch_worker_limit() { return worker_limit.load(std::memory_order_relaxed); }

std::uint64_t batch_worker_count_for(std::uint64_t limit, std::optional<std::uint64_t> processors) {
  if (limit != 0) return limit;
  if (!processors || *processors == 0) return 2;
  return std::min<std::uint64_t>(*processors, 4);
}

std::optional<std::uint64_t> available_processors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
    return static_cast<std::uint64_t>(CPU_COUNT(&set));
  }
  if (const long online = ::sysconf(_SC_NPROCESSORS_ONLN); online > 0) return static_cast<std::uint64_t>(online);
  return std::nullopt;
}

std::uint64_t batch_worker_count() { return batch_worker_count_for(batch_worker_limit(), available_processors()); }

std::vector<std::size_t> largest_first(const std::vector<std::filesystem::path>& paths) {
  std::vector<std::uint64_t> sizes(paths.size(), 0);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    struct stat st {};
    if (::stat(paths[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)) sizes[i] = static_cast<std::uint64_t>(st.st_size);
  }
  std::vector<std::size_t> order(paths.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
  return order;
}

namespace {

void* thread_entry(void* argument) {
  auto* body = static_cast<const std::function<void()>*>(argument);
  try {
    prepare_worker_memory();
    (*body)();
  } catch (...) {
    // A worker that ends abnormally is waited for like the others; its failure is discarded.
  }
  return nullptr;
}

}  // namespace

bool run_on_worker_threads(std::size_t count, const std::function<void()>& body) {
  std::vector<pthread_t> threads;
  threads.reserve(count);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, worker_stack_size);
  for (std::size_t i = 0; i < count; ++i) {
    pthread_t thread;
    if (pthread_create(&thread, &attributes, &thread_entry, const_cast<std::function<void()>*>(&body)) != 0) break;
    threads.push_back(thread);
  }
  pthread_attr_destroy(&attributes);
  const bool started = !threads.empty() || count == 0;
  for (pthread_t thread : threads) pthread_join(thread, nullptr);
  return started;
}

namespace detail {

namespace {
std::atomic<std::size_t> running_workers{0};
}  // namespace

std::size_t running_batch_workers() { return running_workers.load(std::memory_order_relaxed); }

void run_workers(std::size_t count, const std::function<void()>& loop) {
  running_workers += count;
  // When no thread can be started at all, the calling thread does the work itself.
  if (!run_on_worker_threads(count, loop)) loop();
  running_workers -= count;
}

}  // namespace detail

}  // namespace pdf_core
