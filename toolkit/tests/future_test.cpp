// Futures are descriptions until started; the executor and the blocking pool run their work off
// the calling thread; a job's completion tells a result from a job that threw or was dropped.
#include "toolkit/future.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <new>
#include <stdexcept>
#include <thread>

using namespace toolkit;
using namespace std::chrono_literals;

namespace {
// Starts the future and waits (bounded) for its value.
template <class T>
std::optional<T> await(Future<T> future) {
  auto promise = std::make_shared<std::promise<T>>();
  std::future<T> result = promise->get_future();
  std::move(future).start([promise](T value) { promise->set_value(std::move(value)); });
  if (result.wait_for(60s) != std::future_status::ready) return std::nullopt;
  return result.get();
}
}  // namespace

// A pool of its own shows it: its threads start only as jobs come, and none came before start.
TEST(Future, NothingRunsBeforeStart) {
  std::atomic<int> runs{0};
  ThreadPool pool(1);
  Future<Completion<int>> f = blocking([&] { return ++runs; }, pool);
  Future<Completion<int>> chained = blocking([] { return 1; }, pool).then([&](Completion<int>) { return ++runs; });
  EXPECT_EQ(pool.thread_count(), 0u) << "nothing was queued";
  EXPECT_EQ(runs, 0);
  auto done = await(std::move(f));
  ASSERT_TRUE(done && done->completed());
  EXPECT_EQ(**done, 1);
  EXPECT_EQ(pool.thread_count(), 1u);
  auto then_done = await(std::move(chained));
  ASSERT_TRUE(then_done && then_done->completed());
  EXPECT_EQ(**then_done, 2);
}

TEST(Future, WorkAndContinuationsRunOffTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  auto result = await(spawn([] { return std::this_thread::get_id(); }).then([](Completion<std::thread::id> work) {
    return std::pair(*work, std::this_thread::get_id());
  }));
  ASSERT_TRUE(result && result->completed());
  EXPECT_NE((*result)->first, caller);
  EXPECT_NE((*result)->second, caller);
  auto chained =
      await(ready(20).then([](int v) { return v + 1; }).then([](Completion<int> v) { return std::to_string(*v); }));
  ASSERT_TRUE(chained && chained->completed());
  EXPECT_EQ(**chained, "21");
}

// Work that throws on a pool still answers, as "not completed": a caller waiting for it (a page
// showing that it loads) is never left waiting.
TEST(Future, ThrowingWorkResolvesAsNotCompleted) {
  struct Case {
    const char* name;
    std::function<Future<Completion<int>>()> make;
    std::optional<int> expected;  // nothing: not completed
  };
  const auto fail = []() -> int { throw std::runtime_error("job failed"); };
  const std::vector<Case> cases = {
      {"spawn", [&] { return spawn(fail); }, std::nullopt},
      {"blocking", [&] { return blocking(fail); }, std::nullopt},
      {"a continuation", [] { return ready(1).then([](int) -> int { throw std::bad_alloc(); }); }, std::nullopt},
      {"a continuation of a failed job",
       [&] { return spawn(fail).then([](Completion<int> c) { return c.completed() ? *c : -1; }); }, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = await(c.make());
    ASSERT_TRUE(answer) << "the future resolved";
    ASSERT_EQ(answer->completed(), c.expected.has_value());
    if (c.expected) {
      EXPECT_EQ(**answer, *c.expected);
    }
  }
}

TEST(Future, BlockingJobCompletesOrNot) {
  auto done = await(blocking([] { return 42; }));
  ASSERT_TRUE(done);
  ASSERT_TRUE(done->completed());
  EXPECT_EQ(**done, 42);

  auto failed = await(blocking([]() -> int { throw std::runtime_error("job failed"); }));
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->completed());
}

TEST(Future, JobDroppedByItsPoolDidNotComplete) {
  auto pool = std::make_unique<ThreadPool>(1);
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  // The only thread is busy, so the second job is still queued when the pool shuts down.
  std::promise<bool> first_done;
  auto first = first_done.get_future();
  std::promise<void> first_started;
  blocking(
      [&] {
        first_started.set_value();
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
        return 1;
      },
      *pool)
      .start([&](Completion<int> c) { first_done.set_value(c.completed()); });
  EXPECT_EQ(first_started.get_future().wait_for(60s), std::future_status::ready);
  std::promise<bool> second;
  auto second_result = second.get_future();
  blocking([] { return 2; }, *pool).start([&](Completion<int> c) { second.set_value(c.completed()); });
  pool->shut_down();
  ASSERT_EQ(second_result.wait_for(60s), std::future_status::ready);
  EXPECT_FALSE(second_result.get());
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  pool.reset();  // waits for the running job
  ASSERT_EQ(first.wait_for(60s), std::future_status::ready);
  EXPECT_TRUE(first.get());
}

TEST(ThreadPool, ThrowingJobDoesNotStopThePool) {
  ThreadPool pool(1);
  pool.submit([] { throw std::runtime_error("job failed"); });
  std::promise<int> after;
  auto result = after.get_future();
  pool.submit([&] { after.set_value(5); });
  ASSERT_EQ(result.wait_for(60s), std::future_status::ready);
  EXPECT_EQ(result.get(), 5);
  EXPECT_EQ(pool.thread_count(), 1u);
}
