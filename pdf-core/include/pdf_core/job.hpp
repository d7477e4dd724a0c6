#pragma once
// The frame every job body runs in on a run's operation thread: the operation's result becomes
// the run's outcome, sent exactly once, and the run flag is cleared last on every way out.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

#include "pdf_core/cancel.hpp"
#include "pdf_core/channel.hpp"
#include "pdf_core/error.hpp"

namespace pdf_core {

// A run's outcome: the operation's value, or the display text of its error.
template <class T>
using Outcome = std::variant<T, std::string>;

template <class T>
using OutcomeSender = Sender<Outcome<T>>;

template <class T>
using OutcomeReceiver = Receiver<Outcome<T>>;

inline constexpr std::size_t outcome_channel_capacity = 1;

// Clears the run flag when it goes out of scope, however the body ends.
class RunFlagGuard {
 public:
  explicit RunFlagGuard(RunFlag flag) : flag_(std::move(flag)) {}
  RunFlagGuard(const RunFlagGuard&) = delete;
  RunFlagGuard& operator=(const RunFlagGuard&) = delete;
  ~RunFlagGuard() { clear_run_flag(std::move(flag_)); }

 private:
  RunFlag flag_;
};

// Runs `operation` (returning Result<T>) and sends its outcome; a send that finds the receiver
// gone is ignored. Whatever the operation holds (its options, its progress sender) is released
// before the outcome is sent, and the run flag is cleared after that, also when anything throws.
template <class T, class Operation>
void run_job_body(OutcomeSender<T> outcome, RunFlag run_flag, Operation&& operation) {
  RunFlagGuard guard(std::move(run_flag));
  try {
    Outcome<T> value = [&]() -> Outcome<T> {
      Result<T> result = guarded(std::forward<Operation>(operation));
      if (result) return std::move(*result);
      return result.error().message();
    }();
    outcome.send(std::move(value));
  } catch (...) {
    // Only allocation can fail here; the flag is still cleared by the guard.
  }
}

}  // namespace pdf_core
