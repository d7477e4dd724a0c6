#include "widgets/progress_stream.hpp"

#include <cstdint>

namespace vintrelsheaf {

RunLink link_to(const RunState& run) {
  return {run.cancel, run.run_flag, run.waker ? run.waker : std::make_shared<RunWaker>()};
}

namespace stream_detail {

std::optional<std::string> launch(toolkit::UniqueFunction<void()> thread_body, pdf_core::RunFlag spare_flag,
                                  OperationThreadStarter start) {
  auto refusal = start(std::move(thread_body));
  // The job never ran, so nothing else will clear the flag, and Run must work again.
  if (refusal) pdf_core::clear_run_flag(std::move(spare_flag));
  return refusal;
}

void wait_for_flag_clear(const pdf_core::RunFlag& flag, RunWaker& waker) {
  // Short after an outcome (the operation's last releases); as long as a cancelled operation takes
  // to reach its next check of the token.
  for (;;) {
    const std::uint64_t seen = waker.look();
    if (!flag.is_set()) return;
    waker.wait_past(seen);
  }
}

std::string unnamed_failure_text() {
  try {
    throw std::monostate{};
  } catch (...) {
    return pdf_core::error_from_current_exception().message();
  }
}

}  // namespace stream_detail

}  // namespace vintrelsheaf
