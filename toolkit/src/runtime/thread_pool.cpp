#include "toolkit/thread_pool.hpp"

#include "toolkit/system.hpp"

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
        if (queue_.empty()) return;  // stopping
        UniqueFunction<void()> job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        try {
            job();
        } catch (...) {
            // A job that throws just ends; its future (if any) is never resolved.
        }
        job = {};  // whatever the job owned is released before the thread waits again
        lock.lock();
    }
}

// Both pools live as long as the process: threads that a detached job still blocks at exit
// must not be joined by a static destructor.
ThreadPool& executor() {
    static ThreadPool* pool = new ThreadPool(available_parallelism());
    return *pool;
}

ThreadPool& blocking_pool() {
    static ThreadPool* pool = new ThreadPool(512);
    return *pool;
}

}  // namespace toolkit
