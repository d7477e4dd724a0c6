// Futures are descriptions until started; the executor and the blocking pool run their work off
// the calling thread; a blocking job's completion tells a result from a job that did not complete.
#include "toolkit/future.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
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
    if (result.wait_for(5s) != std::future_status::ready) return std::nullopt;
    return result.get();
}
}  // namespace

TEST(Future, NothingRunsBeforeStart) {
    std::atomic<int> runs{0};
    Future<int> f = spawn([&] { return ++runs; });
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(await(std::move(f)), 1);
}

TEST(Future, WorkAndContinuationsRunOffTheCallingThread) {
    const auto caller = std::this_thread::get_id();
    auto result = await(spawn([] { return std::this_thread::get_id(); })
                            .then([](std::thread::id work) { return std::pair(work, std::this_thread::get_id()); }));
    ASSERT_TRUE(result);
    EXPECT_NE(result->first, caller);
    EXPECT_NE(result->second, caller);
    EXPECT_EQ(await(ready(20).then([](int v) { return v + 1; }).then([](int v) { return std::to_string(v); })), "21");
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
    blocking([&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
        return 1;
    }, *pool).start([&](Completion<int> c) { first_done.set_value(c.completed()); });
    std::this_thread::sleep_for(10ms);
    std::promise<bool> second;
    auto second_result = second.get_future();
    blocking([] { return 2; }, *pool).start([&](Completion<int> c) { second.set_value(c.completed()); });
    pool->shut_down();
    ASSERT_EQ(second_result.wait_for(5s), std::future_status::ready);
    EXPECT_FALSE(second_result.get());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    pool.reset();  // waits for the running job
    ASSERT_EQ(first.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(first.get());
}

TEST(ThreadPool, ThrowingJobDoesNotStopThePool) {
    ThreadPool pool(1);
    pool.submit([] { throw std::runtime_error("job failed"); });
    std::promise<int> after;
    auto result = after.get_future();
    pool.submit([&] { after.set_value(5); });
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(result.get(), 5);
    EXPECT_EQ(pool.thread_count(), 1u);
}
