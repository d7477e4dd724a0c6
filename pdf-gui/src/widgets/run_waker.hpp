#pragma once
// The one place a run's stream sleeps: everything that gives the stream work (a progress event, the
// outcome, the last sender leaving, a cancel) wakes it here, so it never has to poll.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vintrelsheaf {

class RunWaker {
 public:
  // Counts one wake-up and wakes the waiter. Any thread; never blocks for long.
  void wake();
  // The number of wake-ups so far.
  std::uint64_t wakes() const;
  // The waiter's look for work: counted, and gives the wake-ups so far, to hand to wait_past if the
  // look finds nothing.
  std::uint64_t look();
  // How often the waiter looked for work. One that sleeps between wake-ups looks about once per
  // wake-up; one that polled would look all the time.
  std::uint64_t looks() const;
  // Returns once the count differs from `seen`, which the caller read before it last looked for
  // work: a wake-up in between is never missed.
  void wait_past(std::uint64_t seen) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::uint64_t wakes_ = 0;
  std::uint64_t looks_ = 0;
};

}  // namespace vintrelsheaf
