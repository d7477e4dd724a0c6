#pragma once
// Loads the inputs of an operation ahead of their use: while input i is processed, the next few
// are parsed on threads of their own. Callers still see each document (or its error) exactly when
// they ask for it, in their own order, so status lines and failures come where they always did.

#include <cstddef>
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

  // Keeps up to `ahead` loads in flight beyond the document last taken.
  DocumentPrefetch(std::size_t count, std::size_t ahead, Loader loader)
      : count_(count), ahead_(ahead), loader_(std::move(loader)) {}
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
  };

  void fill() {
    while (pending_.size() < ahead_ && next_ < count_) {
      const std::size_t index = next_++;
      std::packaged_task<Result<PdfDocument>()> task([this, index] {
        prepare_worker_memory();
        return guarded([&] { return loader_(index); });
      });
      Pending pending{index, task.get_future(), {}};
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
  std::deque<Pending> pending_;
  std::size_t next_ = 0;
};

}  // namespace pdf_core
