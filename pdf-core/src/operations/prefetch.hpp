#pragma once
// Loads the inputs of an operation ahead of their use: while input i is processed, the next few
// are parsed on threads of their own. Callers still see each document (or its error) exactly when
// they ask for it, in their own order, so status lines and failures come where they always did.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <thread>

#include "pdf_core/error.hpp"
#include "pdf_core/model.hpp"
#include "worker_memory.hpp"

namespace pdf_core {

class DocumentPrefetch {
 public:
  using Loader = std::function<Result<PdfDocument>(std::size_t index)>;
  // The bytes of an input's file: what loading it ahead costs in memory, many times over.
  using Size = std::function<std::uint64_t(std::size_t index)>;

  // Keeps up to `ahead` loads in flight beyond the document last taken, whose files together
  // hold at most `budget` bytes (with a `size` given).
  DocumentPrefetch(std::size_t count, std::size_t ahead, Loader loader, Size size = {},
                   std::uint64_t budget = UINT64_MAX)
      : count_(count), ahead_(ahead), loader_(std::move(loader)), size_(std::move(size)), budget_(budget) {}
  DocumentPrefetch(const DocumentPrefetch&) = delete;
  DocumentPrefetch& operator=(const DocumentPrefetch&) = delete;
  // Waits for the loads in flight; their documents are dropped.
  ~DocumentPrefetch() {
    while (!pending_.empty()) drop_front();
  }

  // The document of `index` (indexes are asked for in ascending order); loads beyond it start.
  Result<PdfDocument> take(std::size_t index) {
    while (!pending_.empty() && pending_.front().index < index) drop_front();
    next_ = std::max(next_, index + 1);
    if (pending_.empty() || pending_.front().index != index) {
      fill();
      return guarded([&] { return loader_(index); });
    }
    Pending front = std::move(pending_.front());
    pending_.pop_front();
    Result<PdfDocument> result = front.result.get();
    front.thread.join();
    fill();
    return result;
  }

 private:
  struct Pending {
    std::size_t index;
    std::future<Result<PdfDocument>> result;
    std::thread thread;
    std::uint64_t bytes = 0;
  };

  void fill() {
    while (pending_.size() < ahead_ && next_ < count_) {
      std::uint64_t held = 0;
      for (const Pending& pending : pending_) held += pending.bytes;
      const std::uint64_t bytes = size_ ? size_(next_) : 0;
      // A large input is loaded when it is asked for, not beside the one being merged.
      if (bytes > budget_ - std::min(budget_, held)) return;
      const std::size_t index = next_++;
      std::packaged_task<Result<PdfDocument>()> task([this, index] {
        prepare_worker_memory();
        return guarded([&] { return loader_(index); });
      });
      Pending pending{index, task.get_future(), {}, bytes};
      try {
        pending.thread = std::thread(std::move(task));
      } catch (...) {
        // No thread to spare: that input is loaded when it is asked for.
        next_ = index;
        return;
      }
      pending_.push_back(std::move(pending));
    }
  }

  void drop_front() {
    pending_.front().thread.join();
    pending_.pop_front();
  }

  std::size_t count_;
  std::size_t ahead_;
  Loader loader_;
  Size size_;
  std::uint64_t budget_;
  std::deque<Pending> pending_;
  std::size_t next_ = 0;
};

}  // namespace pdf_core
