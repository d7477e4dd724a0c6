/*
 * Cancel tokens and run flags over shared atomics, plus one process-wide counter that is raised
 * before the notify, so that threads waiting on its old value wake.
 */
#include "pdf_core/cancel.hpp"

namespace pdf_core {

namespace detail {
std::atomic<std::uint32_t>& wakeups() {
  static std::atomic<std::uint32_t> count{0};
  return count;
}

void wake_sleepers() {
  wakeups().fetch_add(1);
  wakeups().notify_all();
}
}  // namespace detail

CancelToken new_cancel_token() { return CancelToken::make(); }

bool is_cancelled(const CancelToken& token) { return token.is_set(); }

RunFlag new_run_flag() { return RunFlag::make(); }

// A flag that is already empty is left alone.
void clear_run_flag(RunFlag&& flag) noexcept {
  if (flag.flag_) flag.flag_->store(false);
  flag.flag_.reset();
}

}  // namespace pdf_core
