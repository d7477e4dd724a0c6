#include "pdf_core/batch.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <numeric>
#include <string>
#include <string_view>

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

namespace {

std::uint64_t regular_file_size(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
  return 0;
}

std::vector<std::size_t> by_estimate(const std::vector<std::uint64_t>& estimates) {
  std::vector<std::size_t> order(estimates.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return estimates[a] > estimates[b]; });
  return order;
}

// Up to `length` bytes of an open file from `offset` on; fewer where the file ends.
std::string read_at(int fd, std::uint64_t offset, std::size_t length) {
  std::string bytes(length, '\0');
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// The decimal number after `key` (and any blanks) in `text`, searching from `from` on.
std::optional<std::uint64_t> number_after(std::string_view text, std::string_view key, std::size_t from = 0) {
  const std::size_t at = text.find(key, from);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + key.size();
  while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t')) ++i;
  std::uint64_t value = 0;
  const std::size_t first = i;
  // Nine digits are more objects and bytes than any file this estimate is for.
  while (i < text.size() && i - first < 9 && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
  if (i == first) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint64_t> stated_object_count(const std::filesystem::path& path) {
  // Only the end of the file is read: the estimate is for ordering jobs, and must cost next to
  // nothing before they start.
  constexpr std::size_t tail_length = 1024;
  constexpr std::size_t section_head_length = 1024;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::optional<std::uint64_t> count;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t tail_start = size > tail_length ? size - tail_length : 0;
    const std::string tail = read_at(fd, tail_start, tail_length);
    const std::size_t startxref = tail.rfind("startxref");
    if (startxref != std::string::npos) {
      // A trailer dictionary before startxref states the count; a file without one keeps it in
      // the dictionary of the cross-reference stream startxref points to.
      const std::size_t trailer = tail.rfind("trailer", startxref);
      if (trailer != std::string::npos) {
        count = number_after(std::string_view(tail).substr(0, startxref), "/Size", trailer);
      } else if (const auto offset = number_after(tail, "startxref", startxref); offset && *offset < size) {
        const std::string head = read_at(fd, *offset, section_head_length);
        count = number_after(std::string_view(head).substr(0, head.find("stream")), "/Size");
      }
    }
  }
  ::close(fd);
  return count;
}

std::vector<std::size_t> largest_first(const std::vector<std::filesystem::path>& paths) {
  return heaviest_first(paths, 0);
}

std::vector<std::size_t> heaviest_first(const std::vector<std::filesystem::path>& paths,
                                        std::uint64_t bytes_per_object) {
  std::vector<std::uint64_t> estimates(paths.size(), 0);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    estimates[i] = regular_file_size(paths[i]);
    if (bytes_per_object != 0) estimates[i] += stated_object_count(paths[i]).value_or(0) * bytes_per_object;
  }
  return by_estimate(estimates);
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
