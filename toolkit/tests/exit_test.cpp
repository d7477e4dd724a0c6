// The ordinary end of a process that ran the window: jobs still running on the process-wide
// pools finish before the static objects they may read (a translation table) are destroyed.
#include "toolkit/run.hpp"
#include "toolkit/toolkit.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {

// Trivially destructible, so it outlives every static destructor.
std::atomic<bool> job_running{false};

// Stands for the program's translation table: made during the run, destroyed at exit.
struct Table {
  ~Table() {
    if (!job_running) return;
    std::fputs("the table was destroyed while a job still ran\n", stderr);
    std::_Exit(3);
  }
  int lookups = 0;
};

Table& table() {
  static Table instance;
  return instance;
}

[[noreturn]] void exit_while_a_job_runs() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  auto app = Application<int, int>(
      [] {
        table();
        std::vector<Task<int>> boot;
        boot.push_back(Task<int>::perform(blocking([] {
                                            job_running = true;
                                            std::this_thread::sleep_for(300ms);  // still at work at exit
                                            ++table().lookups;
                                            job_running = false;
                                            return 0;
                                          }),
                                          [](Completion<int>) { return 0; }));
        boot.push_back(Task<int>::exit());
        return std::pair(0, Task<int>::batch(std::move(boot)));
      },
      [](int&, int) {}, [](const int&) { return Element<int>(space()); });
  const RunResult result = run(std::move(app), Settings{});
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error->c_str());
    std::_Exit(2);
  }
  while (!job_running) std::this_thread::sleep_for(1ms);
  std::exit(0);
}

}  // namespace

TEST(Exit, AJobStillRunningFinishesBeforeStaticObjectsAreDestroyed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit_while_a_job_runs(), ::testing::ExitedWithCode(0), "");
}
