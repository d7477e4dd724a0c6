#include "pdf_core/batch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace pdf_core {
namespace {

class Override {
 public:
  explicit Override(std::uint64_t value) : saved_(batch_concurrency_override.exchange(value)) {}
  ~Override() { batch_concurrency_override = saved_; }

 private:
  std::uint64_t saved_;
};

TEST(Batch, WorkerCount) {
  struct Case {
    std::uint64_t override_value;
    std::optional<std::uint64_t> processors;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {0, 16, 4}, {0, 2, 2}, {0, 1, 1}, {0, std::nullopt, 2}, {7, 16, 7}, {7, 1, 7}, {7, std::nullopt, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(batch_worker_count_for(c.override_value, c.processors), c.expected);
  Override seven(7);
  EXPECT_EQ(batch_worker_count(), 7u);
}

using Job = int;
struct Shared {
  int offset = 0;
};

TEST(Batch, ResultsComeBackInInputOrder) {
  Override four(4);
  std::vector<Job> jobs{0, 1, 2, 3, 4, 5, 6, 7};
  auto shared = std::make_shared<const Shared>(Shared{100});
  auto work = [](std::size_t index, Job& job, const Shared& s) {
    // Earlier jobs take longer, so later ones finish first.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * (8 - job)));
    if (index == 5) return Result<int>(PdfCoreError::other("five failed"));
    return Result<int>(job + s.offset);
  };
  auto results = run_batch(jobs, shared, CancelToken(), work);
  ASSERT_EQ(results.size(), 8u);
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].first, i);
    if (i == 5) {
      EXPECT_EQ(results[i].second.error().message(), "five failed");
    } else {
      EXPECT_EQ(*results[i].second, static_cast<int>(i) + 100);
    }
  }
}

TEST(Batch, OneWorkerRunsJobsStrictlyInOrderAndAThrowingJobFailsAlone) {
  Override one(1);
  std::vector<std::size_t> order;
  auto work = [&](std::size_t index, Job&, const Shared&) {
    order.push_back(index);
    if (index == 1) throw std::bad_alloc();
    if (index == 2) throw std::runtime_error("boom");
    return Result<int>(1);
  };
  auto results = run_batch(std::vector<Job>(4, 0), std::make_shared<const Shared>(), CancelToken(), work);
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_TRUE(results[0].second.ok());
  EXPECT_EQ(results[1].second.error().kind(), ErrorKind::Other);
  EXPECT_EQ(results[2].second.error().message(), "boom");
  EXPECT_TRUE(results[3].second.ok());
}

TEST(Batch, NeverMoreWorkersThanJobs) {
  Override eight(8);
  std::mutex lock;
  std::set<std::thread::id> threads;
  auto work = [&](std::size_t, Job&, const Shared&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::lock_guard guard(lock);
    threads.insert(std::this_thread::get_id());
    return Result<int>(0);
  };
  run_batch(std::vector<Job>(3, 0), std::make_shared<const Shared>(), CancelToken(), work);
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_TRUE(run_batch(std::vector<Job>{}, std::make_shared<const Shared>(), CancelToken(), work).empty());
}

TEST(Batch, StopTokenEndsTheRunAfterTheJobsInHand) {
  Override two(2);
  CancelToken token = new_cancel_token();
  std::atomic<int> started{0};
  auto work = [&](std::size_t, Job&, const Shared&) {
    if (++started == 2) token.cancel();
    while (!is_cancelled(token)) std::this_thread::yield();
    return Result<int>(PdfCoreError::cancelled());
  };
  auto results = run_batch(std::vector<Job>(10, 0), std::make_shared<const Shared>(), token, work);
  EXPECT_EQ(started.load(), 2);
  ASSERT_EQ(results.size(), 10u);
  for (const auto& [index, result] : results) EXPECT_EQ(result.error().kind(), ErrorKind::Cancelled) << index;
}

TEST(Batch, WorkersHaveTheirStackSize) {
  std::size_t size = 0;
  run_on_worker_threads(1, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  });
  EXPECT_GE(size, worker_stack_size);
  EXPECT_LT(size, 2 * worker_stack_size);
}

}  // namespace
}  // namespace pdf_core
