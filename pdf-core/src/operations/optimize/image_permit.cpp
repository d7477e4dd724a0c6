// The process-wide limit of image jobs running at once.

#include <chrono>
#include <thread>

#include "operations/optimize/images.hpp"
#include "pdf_core/batch.hpp"

namespace pdf_core {

std::atomic<std::uint64_t> active_image_jobs{0};

std::optional<ImagePermit> ImagePermit::acquire(const CancelToken& cancel) {
  for (;;) {
    if (is_cancelled(cancel)) return std::nullopt;
    const std::uint64_t limit = batch_worker_count();
    std::uint64_t current = active_image_jobs.load();
    if (current < limit && active_image_jobs.compare_exchange_strong(current, current + 1)) return ImagePermit();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

ImagePermit::~ImagePermit() {
  if (held_) active_image_jobs.fetch_sub(1);
}

}  // namespace pdf_core
