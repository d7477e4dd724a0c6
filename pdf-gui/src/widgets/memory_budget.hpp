#pragma once
// A cap on the bytes that jobs running at once hold in memory: each job takes its share before it
// starts and gives it back when it ends, and a job that does not fit waits for others to end.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace vintrelsheaf {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::uint64_t bytes) : bytes_(bytes) {}
  MemoryBudget(const MemoryBudget&) = delete;
  MemoryBudget& operator=(const MemoryBudget&) = delete;

  // Waits until `bytes` more fit, or until nothing else is held: a job larger than the whole
  // budget still runs, alone.
  void acquire(std::uint64_t bytes);
  void release(std::uint64_t bytes);

 private:
  const std::uint64_t bytes_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t held_ = 0;
};

// Holds part of a budget for as long as it lives.
class BudgetShare {
 public:
  BudgetShare(MemoryBudget& budget, std::uint64_t bytes) : budget_(budget), bytes_(bytes) { budget_.acquire(bytes_); }
  ~BudgetShare() { budget_.release(bytes_); }
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

 private:
  MemoryBudget& budget_;
  std::uint64_t bytes_;
};

}  // namespace vintrelsheaf
