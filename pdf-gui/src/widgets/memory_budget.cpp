/*
 * Counts held bytes under a mutex and blocks callers until theirs fit.
 */
#include "widgets/memory_budget.hpp"

namespace vintrelsheaf {

void MemoryBudget::acquire(std::uint64_t bytes) {
  std::unique_lock lock(mutex_);
  // With 150 held of 100, the first comparison keeps bytes_ - held_ from wrapping around.
  freed_.wait(lock, [&] { return held_ == 0 || (held_ <= bytes_ && bytes <= bytes_ - held_); });
  held_ += bytes;
}

void MemoryBudget::release(std::uint64_t bytes) {
  {
    const std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  freed_.notify_all();
}

}  // namespace vintrelsheaf
