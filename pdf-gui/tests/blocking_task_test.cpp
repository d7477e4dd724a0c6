/*
 * Runs real jobs and checks what comes back: blocking_task must turn a job's value or exception
 * into one message, and for_each_index_in_parallel must make every call before it returns. In an
 * Outcome, index 0 holds the value and index 1 the error text.
 */
#include "widgets/blocking_task.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "main/translation/translations.hpp"
#include "support/task_messages.hpp"

namespace vintrelsheaf {
namespace {

using Answer = pdf_core::Outcome<int>;

class BlockingTask : public ::testing::Test {
 protected:
  // The locale is process-wide, so a test that ends in Spanish would change the texts the next one
  // expects.
  void TearDown() override { set_locale(Language::English); }
};

TEST_F(BlockingTask, AnswersWithTheJobsValueOffTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  // The job compares thread ids itself and answers -1 if it runs on the caller's thread, so 42
  // proves both the value and the thread.
  const Answer answer = testing::only_message(
      blocking_task([caller] { return std::this_thread::get_id() == caller ? -1 : 42; }, [](Answer a) { return a; }));
  EXPECT_EQ(answer, Answer(std::in_place_index<0>, 42));
}

TEST_F(BlockingTask, AJobThatThrowsAnswersWithTheCancellationTextOfTheMoment) {
  struct Case {
    Language language;
    std::string text;
  };
  for (const Case& c :
       {Case{Language::English, "Operation was cancelled."}, Case{Language::Spanish, "Se canceló la operación."}}) {
    set_locale(c.language);
    const Answer answer = testing::only_message(
        blocking_task([]() -> int { throw std::runtime_error("job failed"); }, [](Answer a) { return a; }));
    EXPECT_EQ(answer, Answer(std::in_place_index<1>, c.text));
  }
}

TEST_F(BlockingTask, AJobThatAnswersWithAnErrorTextKeepsItWhenFlattened) {
  using Inner = pdf_core::Outcome<int>;
  // A job that returns an Outcome gets wrapped in a second one; flattening leaves a single level,
  // whether the error came from the job or from a throw.
  const auto flat = [](pdf_core::Outcome<Inner> a) { return flatten_outcome(std::move(a)); };
  EXPECT_EQ(testing::only_message(blocking_task([] { return Inner(std::in_place_index<1>, "refused"); }, flat)),
            Inner(std::in_place_index<1>, "refused"));
  EXPECT_EQ(testing::only_message(blocking_task([] { return Inner(std::in_place_index<0>, 7); }, flat)),
            Inner(std::in_place_index<0>, 7));
  // An int is thrown, which is no std::exception, and must still give the cancellation text.
  EXPECT_EQ(testing::only_message(blocking_task([]() -> Inner { throw 1; }, flat)),
            Inner(std::in_place_index<1>, "Operation was cancelled."));
}

TEST(ForEachIndexInParallel, CallsEveryIndexExactlyOnce) {
  struct Case {
    std::size_t count;
    std::size_t threads;
  };
  // The edges: no work at all, one thread, a thread count of 0 that must still do all five calls,
  // and more threads than indices.
  for (const Case& c : {Case{0, 4}, Case{1, 4}, Case{5, 1}, Case{5, 0}, Case{3, 16}, Case{500, 8}}) {
    std::vector<std::atomic<int>> calls(c.count);
    for_each_index_in_parallel(c.count, c.threads, [&](std::size_t i) { calls[i].fetch_add(1); });
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(calls[i].load(), 1) << "index " << i << " of " << c.count << " on " << c.threads << " threads";
    }
  }
}

TEST(ForEachIndexInParallel, WorksOnSeveralThreadsAtOnce) {
  // The first call waits until the second one runs, which only a second thread can do.
  std::mutex mutex;
  std::condition_variable changed;
  bool second_started = false;
  bool first_saw_second = false;
  for_each_index_in_parallel(2, 2, [&](std::size_t i) {
    std::unique_lock lock(mutex);
    if (i == 1) {
      second_started = true;
      changed.notify_all();
    } else {
      // Waiting releases the mutex, which lets the other call in. On a single thread the wait
      // would end after a minute with false instead of hanging the test.
      first_saw_second = changed.wait_for(lock, std::chrono::minutes(1), [&] { return second_started; });
    }
  });
  EXPECT_TRUE(first_saw_second);
}

TEST(ForEachIndexInParallel, ACallThatThrowsDoesNotStopTheOthers) {
  std::atomic<int> calls{0};
  for_each_index_in_parallel(10, 3, [&](std::size_t i) {
    calls.fetch_add(1);
    // Indices 0, 3, 6 and 9 throw, more failures than the three threads, so a thread lost to each
    // throw would leave calls undone.
    if (i % 3 == 0) throw std::runtime_error("one file failed");
  });
  EXPECT_EQ(calls.load(), 10);
}

}  // namespace
}  // namespace vintrelsheaf
