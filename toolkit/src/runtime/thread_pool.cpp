#include "toolkit/thread_pool.hpp"

#include "os/processors.hpp"

#include <cstdlib>
#include <system_error>

namespace toolkit {

ThreadPool::ThreadPool(std::size_t max_threads) : max_threads_(max_threads > 0 ? max_threads : 1) {}

ThreadPool::~ThreadPool() {
  shut_down();
  for (std::thread& t : threads_) t.join();
}

void ThreadPool::submit(UniqueFunction<void()> job) {
  std::unique_lock lock(mutex_);
  if (stopping_) {
    lock.unlock();
    return;  // `job` is destroyed here, outside the lock
  }
  queue_.push_back(std::move(job));
  // Every idle thread takes one queued job; a job without one gets a new thread.
  if (queue_.size() > idle_ && threads_.size() < max_threads_) {
    try {
      threads_.emplace_back([this] { work(); });
      ++working_threads_;
      return;
    } catch (const std::system_error&) {
      // No new thread now: the job waits for one of the running threads.
    }
  }
  lock.unlock();
  ready_.notify_one();
}

void ThreadPool::shut_down() {
  std::deque<UniqueFunction<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
  }
  ready_.notify_all();
}

bool ThreadPool::wait_finished(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (!finished_.wait_until(lock, deadline, [&] { return stopping_ && working_threads_ == 0; })) return false;
  std::vector<std::thread> ended = std::move(threads_);
  threads_.clear();
  lock.unlock();
  for (std::thread& t : ended) t.join();
  return true;
}

std::size_t ThreadPool::thread_count() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

void ThreadPool::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ++idle_;
    ready_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    --idle_;
    if (queue_.empty()) {  // stopping
      --working_threads_;
      finished_.notify_all();
      return;
    }
    UniqueFunction<void()> job = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    try {
      job();
    } catch (...) {
      // A job that throws just ends; the futures' jobs catch their own and resolve as
      // not completed.
    }
    job = {};  // whatever the job owned is released before the thread waits again
    lock.lock();
  }
}

// Both pools live as long as the process: threads that a detached job still blocks at exit
// must not be joined by a static destructor. The executor counts the processors as the PDF core
// does.
ThreadPool& executor() {
  static ThreadPool* pool = new ThreadPool(os::available_processors().value_or(1));
  return *pool;
}

ThreadPool& blocking_pool() {
  static ThreadPool* pool = new ThreadPool(512);
  return *pool;
}

namespace {
void stop_pools() {
  // Both stop taking work first: a running job may be about to hand work to the other.
  executor().shut_down();
  blocking_pool().shut_down();
  const auto deadline = std::chrono::steady_clock::now() + EXIT_GRACE;
  executor().wait_finished(deadline);
  blocking_pool().wait_finished(deadline);
}
}  // namespace

void stop_pools_at_exit() {
  // Handlers run in the reverse order of their registration, interleaved with the static
  // objects' destructors: registered now, this one runs before everything made until now is
  // destroyed. Each run registers it again, after what that run made.
  std::atexit(stop_pools);
}

}  // namespace toolkit
