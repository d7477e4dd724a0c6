// Future<T>: a value that asynchronous work will produce, described before it runs. Nothing
// happens until the runtime starts it (a task that performs it); then the work runs where its
// maker says (the executor, the blocking pool, a dialog on the GUI thread) and resolves the
// future once, from whatever thread it finishes on. Whatever runs code of the caller's on a
// pool (spawn, blocking, then) resolves with a Completion<T>: the result, or "not completed"
// when that code threw or the pool dropped it unrun (the process is ending), so a failure
// still answers and a waiting caller is never left waiting.
#pragma once

#include "toolkit/thread_pool.hpp"
#include "toolkit/unique_function.hpp"

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace toolkit {

// What a job on a pool ended with: its result, or nothing when it did not complete (it threw,
// or the pool dropped it before it ran).
template <class T>
class Completion {
 public:
  using value_type = T;
  static Completion done(T value) { return Completion(std::move(value)); }
  static Completion not_completed() { return Completion(); }

  bool completed() const { return value_.has_value(); }
  explicit operator bool() const { return completed(); }
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }

 private:
  Completion() = default;
  explicit Completion(T value) : value_(std::move(value)) {}
  std::optional<T> value_;
};

template <class T>
class Future {
  static_assert(!std::is_void_v<T>, "a future yields a value; use std::monostate for none");

 public:
  using value_type = T;
  using Resolve = UniqueFunction<void(T)>;

  // `start` begins the work and hands `Resolve` to whatever finishes it.
  explicit Future(UniqueFunction<void(Resolve)> start) : start_(std::move(start)) {}

  // Begins the work; `resolve` is called at most once, on any thread.
  void start(Resolve resolve) && {
    auto start = std::move(start_);
    start(std::move(resolve));
  }

  // A future of `f` applied to this one's value; `f` runs on the executor, and the future is
  // not completed when `f` throws.
  template <class F>
  auto then(F f) && -> Future<Completion<std::invoke_result_t<F&, T>>>;

 private:
  UniqueFunction<void(Resolve)> start_;
};

// A future that resolves with `value` as soon as it starts.
template <class T>
Future<T> ready(T value) {
  return Future<T>(
      [value = std::move(value)](typename Future<T>::Resolve resolve) mutable { resolve(std::move(value)); });
}

namespace detail {
// A job on a pool that answers exactly once: with its result, or, when it throws or is
// destroyed unrun, with "not completed".
template <class F, class T>
class CompletingJob {
 public:
  CompletingJob(F job, typename Future<Completion<T>>::Resolve resolve)
      : job_(std::move(job)), resolve_(std::move(resolve)) {}
  CompletingJob(CompletingJob&&) = default;
  ~CompletingJob() {
    if (resolve_) resolve_(Completion<T>::not_completed());
  }
  void operator()() {
    auto resolve = std::move(resolve_);
    resolve_ = {};
    std::optional<T> value;
    try {
      value.emplace(job_());
    } catch (...) {
    }
    resolve(value ? Completion<T>::done(std::move(*value)) : Completion<T>::not_completed());
  }

 private:
  F job_;
  typename Future<Completion<T>>::Resolve resolve_;
};

template <class F, class T>
void submit_completing(ThreadPool& pool, F job, typename Future<Completion<T>>::Resolve resolve) {
  pool.submit(CompletingJob<F, T>(std::move(job), std::move(resolve)));
}
}  // namespace detail

// A future of `job()`, run on `pool` (by default the process-wide blocking pool).
template <class F>
auto blocking(F job, ThreadPool& pool = blocking_pool()) -> Future<Completion<std::invoke_result_t<F&>>> {
  using T = std::invoke_result_t<F&>;
  return Future<Completion<T>>(
      [job = std::move(job), &pool](typename Future<Completion<T>>::Resolve resolve) mutable {
        detail::submit_completing<F, T>(pool, std::move(job), std::move(resolve));
      });
}

// A future of `work()`, run on the executor: the tasks' short work. Not completed when `work`
// throws.
template <class F>
auto spawn(F work) -> Future<Completion<std::invoke_result_t<F&>>> {
  return blocking(std::move(work), executor());
}

template <class T>
template <class F>
auto Future<T>::then(F f) && -> Future<Completion<std::invoke_result_t<F&, T>>> {
  using U = std::invoke_result_t<F&, T>;
  using Resolve = typename Future<Completion<U>>::Resolve;
  return Future<Completion<U>>([inner = std::move(*this), f = std::move(f)](Resolve resolve) mutable {
    std::move(inner).start([f = std::move(f), resolve = std::move(resolve)](T value) mutable {
      auto job = [f = std::move(f), value = std::move(value)]() mutable { return f(std::move(value)); };
      detail::submit_completing<decltype(job), U>(executor(), std::move(job), std::move(resolve));
    });
  });
}

}  // namespace toolkit
