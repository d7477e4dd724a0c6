#pragma once
// The shared flags of one run: the cancel token the front end sets, and the run flag the job body
// clears when it ends.

#include <atomic>
#include <cstdint>
#include <memory>

namespace pdf_core {

namespace detail {
// Raised by every cancel, and by whatever else a sleeping step of the core waits for (a released
// image permit): such a step reads it, tests its token and what it waits for, and then waits on it
// while it still holds the value read, so that no wake-up in between is missed.
std::atomic<std::uint32_t>& wakeups();
void wake_sleepers();
}  // namespace detail

// A shared atomic flag, false until the front end cancels the run. A default-constructed token
// is absent and never reads as set.
class CancelToken {
 public:
  CancelToken() = default;
  static CancelToken make() { return CancelToken(std::make_shared<std::atomic<bool>>(false)); }

  explicit operator bool() const { return flag_ != nullptr; }
  // Sets the flag and wakes the core's sleeping steps, so that those of this run give up.
  void cancel() const {
    if (!flag_) return;
    flag_->store(true);
    detail::wake_sleepers();
  }
  bool is_set() const { return flag_ && flag_->load(); }
  bool same_as(const CancelToken& other) const { return flag_ == other.flag_; }

 private:
  explicit CancelToken(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

CancelToken new_cancel_token();
// True when the token is present and set; every cancellation check of the core uses it.
bool is_cancelled(const CancelToken& token);

// Set while a run's operation thread is busy. The page keeps one reference, the job body the
// other; only the job body clears it, through `clear_run_flag`.
class RunFlag {
 public:
  RunFlag() = default;
  static RunFlag make() { return RunFlag(std::make_shared<std::atomic<bool>>(true)); }

  explicit operator bool() const { return flag_ != nullptr; }
  bool is_set() const { return flag_ && flag_->load(); }
  long use_count() const { return flag_.use_count(); }

 private:
  friend void clear_run_flag(RunFlag&& flag) noexcept;
  explicit RunFlag(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
  std::shared_ptr<std::atomic<bool>> flag_;
};

RunFlag new_run_flag();
// Stores false into the flag and releases this reference. Never fails.
void clear_run_flag(RunFlag&& flag) noexcept;

}  // namespace pdf_core
