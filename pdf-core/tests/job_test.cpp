#include "pdf_core/job.hpp"

#include <gtest/gtest.h>

#include <memory>

#include "pdf_core/progress.hpp"

namespace pdf_core {
namespace {

// The run flag is the front end's sign that a run is over: when it clears, nothing of the run may
// still hold a channel end, or a new run could start while the old one can still send.
TEST(JobBody, ReleasesTheOperationAndTheOutcomeSenderBeforeClearingTheRunFlag) {
  struct Case {
    bool fails;
    Outcome<int> outcome;
  };
  const std::vector<Case> cases = {{false, 7}, {true, std::string("boom")}};
  for (const Case& c : cases) {
    auto [outcome, outcome_rx] = bounded_channel<Outcome<int>>(outcome_channel_capacity);
    auto [progress, progress_rx] = bounded_channel<ProgressEvent>(progress_channel_capacity);
    RunFlag flag = new_run_flag();
    bool flag_set_at_release = false;
    std::optional<Outcome<int>> sent;
    bool outcome_sender_gone = false;
    // Runs when the last copy of what the operation holds goes.
    std::shared_ptr<void> witness(nullptr, [&](void*) {
      flag_set_at_release = flag.is_set();
      auto first = outcome_rx.try_recv();
      if (std::holds_alternative<Outcome<int>>(first)) sent = std::get<Outcome<int>>(first);
      const auto second = outcome_rx.try_recv();
      outcome_sender_gone = std::holds_alternative<TryRecvError>(second) &&
                            std::get<TryRecvError>(second) == TryRecvError::Disconnected;
    });
    run_job_body(std::move(outcome), flag,
                 [witness = std::move(witness), progress = std::move(progress), fails = c.fails]() -> Result<int> {
                   send_status_text(progress, "Working…");
                   if (fails) throw std::runtime_error("boom");
                   return 7;
                 });
    EXPECT_TRUE(flag_set_at_release);
    EXPECT_EQ(sent, c.outcome);
    EXPECT_TRUE(outcome_sender_gone);
    EXPECT_FALSE(flag.is_set());
    progress_rx.recv();
    EXPECT_FALSE(progress_rx.recv().has_value());  // the progress sender went with the operation
  }
}

}  // namespace
}  // namespace pdf_core
