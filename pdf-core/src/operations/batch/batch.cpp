#include "pdf_core/batch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/parallel.hpp"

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

namespace detail {

namespace {
std::atomic<std::size_t> running_workers{0};
}  // namespace

std::size_t running_batch_workers() { return running_workers.load(std::memory_order_relaxed); }

void run_workers(std::size_t count, std::size_t workers, const CancelToken& stop,
                 const std::function<void(std::size_t position)>& job) {
  // The jobs wait in one first-in, first-out queue, filled before the first worker starts; each
  // removal is made under the queue's own lock, which no worker holds while a job runs.
  std::mutex queue_lock;  // "batch queue lock"
  std::deque<std::size_t> queue(count);
  std::iota(queue.begin(), queue.end(), std::size_t{0});
  auto take = [&]() -> std::optional<std::size_t> {
    const std::lock_guard lock(queue_lock);
    if (queue.empty()) return std::nullopt;
    const std::size_t position = queue.front();
    queue.pop_front();
    return position;
  };
  running_workers += workers;
  // One call of the loop is one worker draining the queue. When no thread can be started at all,
  // the calling thread does the work itself.
  parallel_for(workers,
               [&](std::size_t) {
                 while (!is_cancelled(stop)) {
                   const std::optional<std::size_t> position = take();
                   if (!position) return;
                   try {
                     job(*position);
                   } catch (...) {
                     // A worker's failure outside its job is discarded; the job keeps an empty slot.
                   }
                 }
               },
               {.threads = workers, .caller_works = false});
  running_workers -= workers;
}

}  // namespace detail

}  // namespace pdf_core
