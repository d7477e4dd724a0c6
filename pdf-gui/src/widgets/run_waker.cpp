/*
 * The wake-ups are counted under the mutex, so one that lands between look() and wait_past() has
 * already changed the count and the wait returns at once.
 */
#include "widgets/run_waker.hpp"

namespace vintrelsheaf {

void RunWaker::wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

std::uint64_t RunWaker::wakes() const {
  std::lock_guard lock(mutex_);
  return wakes_;
}

std::uint64_t RunWaker::look() {
  std::lock_guard lock(mutex_);
  ++looks_;
  return wakes_;
}

std::uint64_t RunWaker::looks() const {
  std::lock_guard lock(mutex_);
  return looks_;
}

void RunWaker::wait_past(std::uint64_t seen) const {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return wakes_ != seen; });
}

}  // namespace vintrelsheaf
