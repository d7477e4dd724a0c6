#include "widgets/progress_stream.hpp"

#include <chrono>
#include <thread>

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

void wait_for_flag_clear(const pdf_core::RunFlag& flag, toolkit::UniqueFunction<bool()> give_up) {
  // The flag has no waiter to notify; the wait is short after an outcome (the operation's last
  // releases) and lasts as long as a cancelled operation takes to reach its next check.
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (flag.is_set() && !give_up() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(2ms);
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
