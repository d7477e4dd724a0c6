#pragma once
// The frame every job body runs in on a run's operation thread: the operation's result becomes
// the run's outcome, sent exactly once, and the run flag is cleared last on every way out.

#include <cstddef>
#include <optional>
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
// gone is ignored. The frame owns the operation, and with it whatever the operation holds (its
// options, its progress sender): once the outcome is sent, the outcome sender and then the
// operation are released, and only after that is the run flag cleared, also when anything
// throws. A front end that sees the flag clear can start a new run; nothing of the old one sends
// any more.
template <class T, class Operation>
void run_job_body(OutcomeSender<T> outcome, RunFlag run_flag, Operation operation) {
  RunFlagGuard guard(std::move(run_flag));
  try {
    std::optional<Operation> owned(std::move(operation));
    OutcomeSender<T> sender = std::move(outcome);
    Outcome<T> value = [&]() -> Outcome<T> {
      Result<T> result = guarded(*owned);
      if (result) return std::move(*result);
      return result.error().message();
    }();
    sender.send(std::move(value));
    sender.reset();
    owned.reset();
  } catch (...) {
    // Only allocation can fail here; the locals are gone before the guard clears the flag.
  }
}

}  // namespace pdf_core
