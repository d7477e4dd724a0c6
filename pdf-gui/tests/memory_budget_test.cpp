#include "widgets/memory_budget.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "sleeping_thread.hpp"

namespace vintrelsheaf {
namespace {

// Whether a second job of `second` bytes got in while a first one held `first` bytes. The first
// lets go only once the second is in or is waiting (its thread asleep in the budget), so neither a
// thread that a busy machine starts late nor a pause that ends too soon decides the answer (a
// wrong refusal of one that should fit shows as a wait that never ends).
bool second_got_in_while_first_held(std::uint64_t budget_bytes, std::uint64_t first, std::uint64_t second,
                                    bool should_fit) {
  MemoryBudget budget(budget_bytes);
  budget.acquire(first);
  std::atomic<bool> first_released{false};
  std::atomic<bool> got_in_early{false};
  std::atomic<bool> got_in{false};
  std::atomic<pid_t> other_thread{0};
  std::thread other([&] {
    other_thread = test_support::this_thread_id();
    const BudgetShare share(budget, second);
    got_in_early = !first_released.load();
    got_in = true;
    got_in.notify_all();
  });
  if (should_fit) got_in.wait(false);
  else EXPECT_TRUE(test_support::wait_until_sleeping(other_thread, [&] { return got_in.load(); }));
  first_released = true;
  budget.release(first);
  other.join();
  return got_in_early;
}

TEST(MemoryBudget, LetsJobsInWhileTheyFitAndAnOversizedOneOnlyAlone) {
  struct Case {
    std::uint64_t budget, first, second;
    bool in_at_once;
  };
  const Case cases[] = {
      {100, 40, 60, true},    // both fit
      {100, 40, 61, false},   // the second must wait
      {100, 0, 100, true},    // an empty file holds nothing
      {100, 150, 1, false},   // an oversized job runs alone
      {100, 30, 150, false},  // and waits until it is alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(second_got_in_while_first_held(c.budget, c.first, c.second, c.in_at_once), c.in_at_once)
        << c.first << " then " << c.second << " of " << c.budget;
  }
  MemoryBudget budget(100);
  { const BudgetShare alone(budget, 500); }
  const BudgetShare after(budget, 100);  // the oversized share gave everything back
}

}  // namespace
}  // namespace vintrelsheaf
