// A run's stream as a tool page sees it: fake jobs in the core's job-body frame send events and an
// outcome, and a stand-in page applies the messages with the shared run helpers. Then one real
// Merge of two generated files through the same stream.
#include "widgets/progress_stream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "fixtures.hpp"
#include "merge_fixtures.hpp"
#include "pdf_core/extract.hpp"
#include "pdf_core/insert.hpp"
#include "pdf_core/merge.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/rotate.hpp"
#include "pdf_core/split.hpp"
#include "support/page_loop_impl.hpp"
#include "widgets/progress.hpp"

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;
using namespace std::chrono_literals;
using pdf_core::ProgressEvent;
using pdf_core::ProgressSender;
using Outcome = pdf_core::Outcome<std::uint32_t>;
using testing::eventually;

struct RunPressed {};
struct Cancel {};
struct Progress {
  ProgressEvent event;
};
struct Finished {
  Outcome outcome;
};
using Message = std::variant<RunPressed, Cancel, Progress, Finished>;

// What reached the page, in order: an event's index into `events`, or -1 for a Finished message.
struct Page {
  RunState run;
  std::vector<ProgressEvent> events;
  std::vector<Outcome> outcomes;
  std::vector<int> arrivals;
  std::size_t arrivals_at_cancel = 0;
  std::vector<bool> busy_at_finished;  // operation_busy when each Finished was applied
};

// Makes the job of a run from the run's cancel token, as a page puts the token into its options.
using JobMaker = std::function<RunJob<std::uint32_t>(pdf_core::CancelToken)>;

// A job in the frame of the core's job bodies: the work gets the progress sender, whose last handle
// is gone before the outcome is sent, and the run flag is cleared last.
JobMaker fake_job(
    std::function<pdf_core::Result<std::uint32_t>(const ProgressSender&, const pdf_core::CancelToken&)> work) {
  return [work](pdf_core::CancelToken cancel) -> RunJob<std::uint32_t> {
    return [work, cancel](ProgressSender progress, pdf_core::OutcomeSender<std::uint32_t> outcome,
                          pdf_core::RunFlag flag) {
      pdf_core::run_job_body<std::uint32_t>(std::move(outcome), std::move(flag), [&] {
        const ProgressSender sender = std::move(progress);
        return work(sender, cancel);
      });
    };
  };
}

class ProgressStreamTest : public ::testing::Test {
 protected:
  ProgressStreamTest() : loop_([this](Page& page, Message message) { return update(page, std::move(message)); }) {}

  Page& page() { return loop_.panel(); }

  void start(JobMaker job, OperationThreadStarter starter = start_operation_thread) {
    next_job_ = std::move(job);
    starter_ = starter;
    loop_.dispatch(RunPressed{});
  }
  bool run_until(const std::function<bool(const Page&)>& done) { return loop_.run_until(done); }
  bool finished() {
    return run_until([](const Page& p) { return !p.outcomes.empty(); });
  }
  // The operation has ended (its flag is clear); nothing is applied meanwhile.
  bool operation_ended() {
    return eventually([this] { return !operation_busy(page().run); });
  }
  // The stream has ended, and every message it sent has been applied (while it may still be
  // waiting for room, messages are applied as they come).
  bool stream_drained() {
    if (!eventually([this] {
          loop_.process();
          return stream_end_.ended();
        })) {
      return false;
    }
    loop_.process();
    return true;
  }

  void cancel() { loop_.dispatch(Cancel{}); }
  // Applies what has arrived.
  void process() { loop_.process(); }

  std::atomic<int> applied_events{0};
  std::atomic<int> built_after_cancel{0};

 private:
  toolkit::Task<Message> update(Page& page, Message message) {
    if (std::holds_alternative<RunPressed>(message)) {
      if (operation_busy(page.run)) return {};
      start_run(page.run);
      RunJob<std::uint32_t> job = next_job_(page.run.cancel);
      auto to_progress = [cancel = page.run.cancel, marker = stream_end_.marker(), this](ProgressEvent e) -> Message {
        if (cancel.is_set()) ++built_after_cancel;
        return Progress{std::move(e)};
      };
      auto to_finished = [](Outcome outcome) -> Message { return Finished{std::move(outcome)}; };
      return progress_stream_task(page.run, std::move(job), to_progress, to_finished, starter_);
    }
    if (std::holds_alternative<Cancel>(message)) {
      cancel_run(page.run);
      page.arrivals_at_cancel = page.arrivals.size();
      return {};
    }
    if (auto* progress = std::get_if<Progress>(&message)) {
      page.arrivals.push_back(static_cast<int>(page.events.size()));
      page.events.push_back(progress->event);
      apply_progress(page.run, progress->event);
      ++applied_events;
      applied_events.notify_all();
      return {};
    }
    auto& finished = std::get<Finished>(message);
    page.busy_at_finished.push_back(operation_busy(page.run));
    page.arrivals.push_back(-1);
    page.outcomes.push_back(finished.outcome);
    if (auto* error = std::get_if<std::string>(&finished.outcome)) {
      end_run_with_error(page.run, *error);
    } else {
      end_run_with_result(page.run, "done: " + std::to_string(std::get<std::uint32_t>(finished.outcome)));
    }
    return {};
  }

  JobMaker next_job_;
  OperationThreadStarter starter_ = start_operation_thread;
  testing::StreamEnd stream_end_;
  testing::PageLoop<Page, Message> loop_;
};

TEST_F(ProgressStreamTest, TenThousandEventsArriveInOrderThroughBothBoundedChannelsBeforeTheOutcome) {
  constexpr int total = 10'000;
  std::atomic<int> most_ahead{0};
  start(fake_job([&](const ProgressSender& sender, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> {
    for (int i = 1; i <= total; ++i) {
      if (!sender.send(ev::Pages{std::uint64_t(i), total})) return pdf_core::PdfCoreError::other("send failed");
      most_ahead = std::max(most_ahead.load(), i - applied_events.load());
    }
    // The outcome overtakes queued events, so it waits until the page has seen every one.
    for (int seen = applied_events.load(); seen < total; seen = applied_events.load()) applied_events.wait(seen);
    return 7u;
  }));
  ASSERT_TRUE(finished());

  ASSERT_EQ(page().events.size(), std::size_t(total));
  for (int i = 0; i < total; ++i) {
    ASSERT_EQ(page().events[std::size_t(i)], ProgressEvent(ev::Pages{std::uint64_t(i + 1), total})) << i;
  }
  ASSERT_EQ(page().arrivals.size(), std::size_t(total) + 1);
  EXPECT_EQ(page().arrivals.back(), -1) << "Finished comes last";
  EXPECT_EQ(page().outcomes, std::vector<Outcome>{7u});
  // The operation never runs ahead by more than both channels hold, the message the body is
  // handing over and the one being applied.
  EXPECT_LE(most_ahead.load(), int(pdf_core::progress_channel_capacity + stream_channel_capacity + 2));
  EXPECT_FALSE(page().run.running);
  EXPECT_EQ(page().run.status_text, "done: 7");
  EXPECT_EQ(page().run.progress_value, 1.0f);
  EXPECT_TRUE(operation_ended());
}

TEST_F(ProgressStreamTest, AnOutcomeArrivingWhileEventsWaitEndsTheRunAndDropsThem) {
  constexpr int sent = 150;  // fewer than both channels and the body hold, so the job never waits
  start(fake_job([](const ProgressSender& sender, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> {
    for (int i = 1; i <= sent; ++i) sender.send(ev::Status{std::to_string(i)});
    return 3u;
  }));
  // The page applies nothing until the job has sent everything and ended.
  ASSERT_TRUE(operation_ended());
  ASSERT_TRUE(finished());
  ASSERT_TRUE(stream_drained());

  const auto& events = page().events;
  EXPECT_LE(events.size(), stream_channel_capacity + 1) << "only what had reached the toolkit";
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i], ProgressEvent(ev::Status{std::to_string(i + 1)}));
  }
  EXPECT_EQ(page().arrivals.back(), -1) << "Finished comes last";
  EXPECT_EQ(page().outcomes.size(), 1u);
  EXPECT_EQ(page().run.status_text, "done: 3") << "the last line is the Finished handling's";
}

TEST_F(ProgressStreamTest, CancelStopsTheStreamAndTheFlagClearsWhenTheJobNoticesTheToken) {
  std::atomic<int> sent{0};
  start(fake_job(
      [&](const ProgressSender& sender, const pdf_core::CancelToken& cancel) -> pdf_core::Result<std::uint32_t> {
        while (!pdf_core::is_cancelled(cancel)) {
          sender.send(ev::Status{"working " + std::to_string(++sent)});
        }
        return pdf_core::PdfCoreError::cancelled();
      }));
  ASSERT_TRUE(run_until([](const Page& p) { return p.events.size() >= 200; }));
  cancel();
  ASSERT_TRUE(operation_ended());
  ASSERT_TRUE(stream_drained());

  EXPECT_TRUE(page().outcomes.empty()) << "the cancelled run's outcome is dropped";
  EXPECT_LE(built_after_cancel.load(), 1) << "nothing is built once the body has seen the token";
  EXPECT_LE(page().arrivals.size() - page().arrivals_at_cancel, stream_channel_capacity + 1);
  EXPECT_FALSE(page().run.running);
  EXPECT_EQ(page().run.progress_value, 0.0f);
  EXPECT_EQ(page().run.status_text, "Operation cancelled.");
  EXPECT_FALSE(page().run.status_is_error);

  // Run works again once the old operation has ended.
  start(fake_job(
      [](const ProgressSender&, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> { return 1u; }));
  ASSERT_TRUE(finished());
  EXPECT_EQ(page().run.status_text, "done: 1");
}

TEST_F(ProgressStreamTest, CancelLetsGoOfTheOperationAtOnceAndTheStreamEndsWhenTheOperationHas) {
  std::atomic<bool> release{false};
  std::atomic<int> runs{0}, delivered_late{0};
  const JobMaker held =
      fake_job([&](const ProgressSender& sender, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> {
        ++runs;
        sender.send(ev::Status{"waiting"});
        release.wait(false);
        // The cancelled stream has let go of the progress channel: sends fail at once, so more than the
        // channel holds never blocks the operation.
        eventually([&] { return !sender.send(ev::Status{"probe"}); });
        for (int i = 0; i < 500; ++i) delivered_late += sender.send(ev::Status{"late"});
        return pdf_core::PdfCoreError::cancelled();
      });
  start(held);
  ASSERT_TRUE(run_until([](const Page& p) { return p.events.size() == 1; }));
  cancel();
  EXPECT_EQ(page().run.status_text, "Operation cancelled.") << "shown at once";
  EXPECT_TRUE(operation_busy(page().run));
  start(held);
  EXPECT_FALSE(page().run.running) << "Run is ignored until the cancelled operation has ended";
  EXPECT_TRUE(page().run.cancel.is_set()) << "and keeps the cancelled run's token";

  release = true;
  release.notify_all();
  ASSERT_TRUE(operation_ended());
  // The stream ends once the operation has, and its end rebuilds the page (Run shows enabled).
  ASSERT_TRUE(stream_drained());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_EQ(delivered_late.load(), 0);
  EXPECT_EQ(page().arrivals.size(), 1u) << "nothing of the cancelled run reached the page";
  EXPECT_EQ(page().run.status_text, "Operation cancelled.");
}

// The operation clears its flag after sending its outcome; a page that drew its Run button on
// Finished with the flag still set kept it disabled until some later input.
TEST_F(ProgressStreamTest, FinishedArrivesOnceTheOperationsFlagIsClear) {
  std::atomic<bool> stream_let_go{false}, release{false};
  start([&](pdf_core::CancelToken) -> RunJob<std::uint32_t> {
    return [&](ProgressSender progress, pdf_core::OutcomeSender<std::uint32_t> outcome, pdf_core::RunFlag flag) {
      outcome.send(Outcome(std::in_place_index<0>, 7u));
      // The stream has taken the outcome once it lets go of the events' channel: sends then fail.
      while (progress.send(ev::Status{"letting go"})) {
      }
      stream_let_go = true;
      release.wait(false);  // the operation still lets go of what it holds
      pdf_core::clear_run_flag(std::move(flag));
    };
  });
  ASSERT_TRUE(eventually([&] { return stream_let_go.load(); }));
  process();
  EXPECT_TRUE(page().outcomes.empty()) << "no Finished while the flag is set";
  release = true;
  release.notify_all();
  ASSERT_TRUE(finished());
  EXPECT_EQ(page().busy_at_finished, std::vector<bool>{false});
  EXPECT_EQ(page().run.status_text, "done: 7");
}

TEST_F(ProgressStreamTest, AJobThatFailsStillEndsTheRunWithItsErrorAndClearsTheFlag) {
  struct Case {
    const char* label;
    RunJob<std::uint32_t> (*job)(pdf_core::CancelToken);
    OperationThreadStarter starter;
    std::string error;
  };
  static std::atomic<int> refused_job_ran{0};
  const Case cases[] = {
      {"throws a standard exception",
       [](pdf_core::CancelToken) -> RunJob<std::uint32_t> {
         return [](ProgressSender progress, pdf_core::OutcomeSender<std::uint32_t>, pdf_core::RunFlag flag) {
           pdf_core::RunFlagGuard guard(std::move(flag));
           progress.send(ev::Status{"about to fail"});
           throw std::runtime_error("the job broke");
         };
       },
       start_operation_thread, "the job broke"},
      {"throws something else",
       [](pdf_core::CancelToken) -> RunJob<std::uint32_t> {
         return [](ProgressSender, pdf_core::OutcomeSender<std::uint32_t>, pdf_core::RunFlag flag) {
           pdf_core::RunFlagGuard guard(std::move(flag));
           throw 42;
         };
       },
       start_operation_thread, "unexpected failure"},
      {"ends without an outcome",
       [](pdf_core::CancelToken) -> RunJob<std::uint32_t> {
         return [](ProgressSender, pdf_core::OutcomeSender<std::uint32_t>, pdf_core::RunFlag flag) {
           pdf_core::clear_run_flag(std::move(flag));
         };
       },
       start_operation_thread, "unexpected failure"},
      {"its thread is refused",
       [](pdf_core::CancelToken) -> RunJob<std::uint32_t> {
         return [](ProgressSender, pdf_core::OutcomeSender<std::uint32_t>, pdf_core::RunFlag) { ++refused_job_ran; };
       },
       [](toolkit::UniqueFunction<void()>) -> std::optional<std::string> { return "no thread for you"; },
       "no thread for you"},
  };
  for (const Case& c : cases) {
    start(c.job, c.starter);
    ASSERT_TRUE(finished()) << c.label;
    ASSERT_TRUE(stream_drained()) << c.label;
    EXPECT_EQ(page().arrivals.back(), -1) << c.label;
    EXPECT_EQ(page().outcomes.back(), Outcome(std::in_place_index<1>, c.error)) << c.label;
    EXPECT_FALSE(page().run.running) << c.label;
    EXPECT_EQ(page().run.status_text, c.error) << c.label;
    EXPECT_TRUE(page().run.status_is_error) << c.label;
    EXPECT_TRUE(operation_ended()) << c.label << ": Run works again";
    page().outcomes.clear();
  }
  EXPECT_EQ(refused_job_ran.load(), 0);
}

TEST_F(ProgressStreamTest, AJobWithoutEventsGivesOnlyFinished) {
  start(fake_job(
      [](const ProgressSender&, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> { return 5u; }));
  ASSERT_TRUE(finished());
  ASSERT_TRUE(stream_drained());
  EXPECT_EQ(page().arrivals, std::vector<int>{-1});
  EXPECT_EQ(page().run.status_text, "done: 5");
}

TEST_F(ProgressStreamTest, AWaitingRunCostsNoProcessorTime) {
  start(fake_job([](const ProgressSender& sender, const pdf_core::CancelToken&) -> pdf_core::Result<std::uint32_t> {
    sender.send(ev::Status{"waiting"});
    std::this_thread::sleep_for(500ms);  // an operation busy elsewhere
    return 1u;
  }));
  std::size_t loop_passes = 0;
  ASSERT_TRUE(run_until([&](const Page& p) {
    ++loop_passes;
    return !p.outcomes.empty();
  }));
  ASSERT_TRUE(stream_drained());
  // The body looks for work once per wake-up (an event, the outcome, a sender leaving) and once more
  // after each event it forwarded; one that polled would have looked all through the operation.
  const RunWaker& waker = *page().run.waker;
  EXPECT_LE(waker.looks(), waker.wakes() + page().events.size() + 1)
      << waker.looks() << " looks for " << waker.wakes() << " wake-ups";
  // The loop looks at its queue once as it starts and once per message that wakes it.
  EXPECT_LE(loop_passes, page().arrivals.size() + 1);
}

// Every page's job is one of the core's job bodies with its options.
static_assert(std::is_same_v<decltype(bind_job(&pdf_core::run_mix, pdf_core::MixOptions{})), RunJob<std::uint32_t>>);
static_assert(
    std::is_same_v<decltype(bind_job(&pdf_core::run_split, pdf_core::SplitOptions{})), RunJob<std::uint64_t>>);
static_assert(std::is_same_v<decltype(bind_job(&pdf_core::run_insert, pdf_core::InsertOptions{})),
                             RunJob<pdf_core::InsertSummary>>);
static_assert(std::is_same_v<decltype(bind_job(&pdf_core::run_rotate_batch, pdf_core::RotateOptions{})),
                             RunJob<pdf_core::BatchSummary>>);
static_assert(std::is_same_v<decltype(bind_job(&pdf_core::run_extract_batch, pdf_core::ExtractOptions{})),
                             RunJob<std::uint64_t>>);

TEST_F(ProgressStreamTest, ARealMergeRunsThroughTheStream) {
  fixtures::TempDir dir;
  const auto first = fixtures::write_file(dir / "first.pdf", fixtures::make_pdf({.pages = 2}));
  const auto second = fixtures::write_file(dir / "second.pdf", fixtures::make_pdf({.pages = 3}));
  const auto output = dir / "merged.pdf";
  start([&](pdf_core::CancelToken cancel) {
    pdf_core::MergeOptions options;
    options.inputs = {fixtures::merge_input(first), fixtures::merge_input(second)};
    options.output = output;
    options.cancel = std::move(cancel);
    return bind_job(&pdf_core::run_merge, std::move(options));
  });
  ASSERT_TRUE(finished());
  ASSERT_TRUE(stream_drained());

  EXPECT_EQ(page().outcomes, std::vector<Outcome>{5u});
  EXPECT_EQ(page().arrivals.back(), -1);
  EXPECT_EQ(page().run.status_text, "done: 5");
  EXPECT_FALSE(page().run.status_is_error);
  const auto merged = pdf_core::inspect_document(output, std::nullopt);
  ASSERT_TRUE(merged) << merged.error().message();
  EXPECT_EQ(merged->pages, 5u);
  EXPECT_TRUE(operation_ended());
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"first.pdf", "merged.pdf", "second.pdf"}))
      << "no temporary file is left";
}

}  // namespace
}  // namespace vintrelsheaf
