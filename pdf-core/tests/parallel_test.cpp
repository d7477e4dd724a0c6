#include "pdf_core/parallel.hpp"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pdf_core/batch.hpp"

namespace pdf_core {
namespace {

// A pool that runs its helpers only when told to, or never: the loop must end all the same.
struct HeldPool {
  std::vector<std::function<void()>> helpers;
  SubmitHelper submit() {
    return [this](std::function<void()> helper) { helpers.push_back(std::move(helper)); };
  }
  void run_all() {
    for (auto& helper : helpers) helper();
    helpers.clear();
  }
};

// A pool that runs each helper at once on a thread of its own, joined when the pool goes.
struct EagerPool {
  std::vector<std::thread> threads;
  ~EagerPool() {
    for (std::thread& thread : threads) thread.join();
  }
  SubmitHelper submit() {
    return [this](std::function<void()> helper) { threads.emplace_back(std::move(helper)); };
  }
};

enum class Helpers { Own, OwnCallerWaits, EagerPool, HeldPool };

TEST(ParallelFor, CallsEveryIndexOnceInAscendingOrderOfTaking) {
  struct Case {
    std::size_t count;
    std::size_t threads;
    Helpers helpers;
  };
  const std::vector<Case> cases = {
      {0, 4, Helpers::Own},
      {1, 4, Helpers::Own},
      {5, 0, Helpers::Own},
      {500, 8, Helpers::Own},
      {3, 16, Helpers::OwnCallerWaits},
      {500, 3, Helpers::OwnCallerWaits},
      {500, 4, Helpers::EagerPool},
      {5, 4, Helpers::HeldPool},
      {0, 4, Helpers::HeldPool},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " on " + std::to_string(c.threads) + ", helpers " +
                 std::to_string(static_cast<int>(c.helpers)));
    HeldPool held;
    std::vector<std::atomic<int>> calls(c.count);
    std::mutex lock;
    std::vector<std::size_t> taken;
    ParallelOptions options{.threads = c.threads};
    EagerPool eager;
    if (c.helpers == Helpers::OwnCallerWaits) options.caller_works = false;
    if (c.helpers == Helpers::EagerPool) options.submit = eager.submit();
    if (c.helpers == Helpers::HeldPool) options.submit = held.submit();
    const bool complete = parallel_for(
        c.count,
        [&](std::size_t i) {
          {
            const std::lock_guard guard(lock);
            taken.push_back(i);
          }
          calls[i].fetch_add(1);
        },
        options);
    EXPECT_TRUE(complete);
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(calls[i].load(), 1) << "index " << i;
    // With one thread the indexes come strictly in order; with several each thread's do.
    if (c.threads <= 1 || c.helpers == Helpers::HeldPool) {
      for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
    }
    // Helpers that a pool runs only after the loop ended find nothing left.
    held.run_all();
    std::size_t total = 0;
    for (std::size_t i = 0; i < c.count; ++i) total += calls[i].load();
    EXPECT_EQ(total, c.count);
  }
}

TEST(ParallelFor, WorksOnSeveralThreadsAndTheCallerWaitsWhenAsked) {
  for (const bool caller_works : {true, false}) {
    SCOPED_TRACE(caller_works);
    // Each call waits until the others have started, which only three threads at once can do.
    std::mutex lock;
    std::condition_variable changed;
    std::set<std::thread::id> threads;
    bool all_started = true;
    parallel_for(3,
                 [&](std::size_t) {
                   std::unique_lock guard(lock);
                   threads.insert(std::this_thread::get_id());
                   changed.notify_all();
                   all_started &=
                       changed.wait_for(guard, std::chrono::minutes(1), [&] { return threads.size() == 3; });
                 },
                 {.threads = 3, .caller_works = caller_works});
    EXPECT_TRUE(all_started);
    EXPECT_EQ(threads.size(), 3u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), caller_works ? 1u : 0u);
  }
}

TEST(ParallelFor, NoCallStartsOnceStopAnswersTrue) {
  for (const std::size_t threads : {1, 4}) {
    SCOPED_TRACE(threads);
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    const bool complete = parallel_for(100,
                                       [&](std::size_t i) {
                                         calls.fetch_add(1);
                                         if (i == 0) stop = true;
                                         // The other threads' first calls end only once stop answers true.
                                         while (!stop && std::chrono::steady_clock::now() < deadline)
                                           std::this_thread::yield();
                                       },
                                       {.threads = threads, .stop = [&] { return stop.load(); }});
    EXPECT_FALSE(complete);
    // Index 0 ran, and at most one call on each other thread.
    EXPECT_GE(calls.load(), 1);
    EXPECT_LE(calls.load(), static_cast<int>(threads));
  }
}

TEST(ParallelFor, AThrowEndsTheLoopAndIsThrownAgainOnceTheRunningCallsReturned) {
  for (const std::size_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    std::atomic<int> running{0};
    std::atomic<int> calls{0};
    std::atomic<bool> thrown{false};
    bool overlapped = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    try {
      parallel_for(1000,
                   [&](std::size_t i) {
                     ++running;
                     calls.fetch_add(1);
                     if (i == 2) {
                       --running;
                       thrown = true;
                       throw std::runtime_error("stream failed");
                     }
                     // On several threads the other calls end only after the throw, which comes back only
                     // once they have.
                     while (threads > 1 && !thrown && std::chrono::steady_clock::now() < deadline) {
                       std::this_thread::yield();
                     }
                     --running;
                   },
                   {.threads = threads});
      ADD_FAILURE() << "the exception did not come back";
    } catch (const std::runtime_error& error) {
      EXPECT_EQ(std::string(error.what()), "stream failed");
      // Nothing runs on once the loop has thrown.
      overlapped = running.load() != 0;
    }
    EXPECT_FALSE(overlapped);
    // One thread stops right after index 2 (several may start calls while the throw unwinds).
    if (threads == 1) {
      EXPECT_EQ(calls.load(), 3);
    }
  }
}

TEST(ParallelFor, OwnThreadsHaveTheWorkersStackSize) {
  std::mutex lock;
  std::vector<std::size_t> sizes;
  parallel_for(2,
               [&](std::size_t) {
                 pthread_attr_t attributes;
                 pthread_getattr_np(pthread_self(), &attributes);
                 std::size_t size = 0;
                 pthread_attr_getstacksize(&attributes, &size);
                 pthread_attr_destroy(&attributes);
                 const std::lock_guard guard(lock);
                 sizes.push_back(size);
               },
               {.threads = 2, .caller_works = false});
  ASSERT_EQ(sizes.size(), 2u);
  for (const std::size_t size : sizes) {
    EXPECT_GE(size, worker_stack_size);
    EXPECT_LT(size, 2 * worker_stack_size);
  }
}

}  // namespace
}  // namespace pdf_core
