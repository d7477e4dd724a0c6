// The process-wide limit of image jobs running at once.

#include "operations/optimize/images.hpp"
#include "pdf_core/batch.hpp"

namespace pdf_core {

std::atomic<std::uint64_t> active_image_jobs{0};

// A waiting job sleeps until a permit is released or a run is cancelled. A raised worker count
// wakes nobody: while a job waits, every permit is held, and the next release wakes it.
std::optional<ImagePermit> ImagePermit::acquire(const CancelToken& cancel) {
  for (;;) {
    const std::uint32_t seen = detail::wakeups().load();
    if (is_cancelled(cancel)) return std::nullopt;
    const std::uint64_t limit = batch_worker_count();
    std::uint64_t current = active_image_jobs.load();
    while (current < limit) {
      if (active_image_jobs.compare_exchange_weak(current, current + 1)) return ImagePermit();
    }
    detail::wakeups().wait(seen);
  }
}

ImagePermit::~ImagePermit() {
  if (!held_) return;
  active_image_jobs.fetch_sub(1);
  detail::wake_sleepers();
}

}  // namespace pdf_core
