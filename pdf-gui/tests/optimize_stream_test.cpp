// The Optimize run's stream: every event of the batch comes back unchanged as the page's
// WorkerEvent, Finished last, also when the batch is empty, unwinds or gets no thread.
#include "panels/optimize/optimize_stream.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "support/page_loop_impl.hpp"

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;
using pdf_core::ProgressEvent;
using pdf_core::ProgressSender;
using testing::eventually;

struct RunPressed {};
struct Cancel {};
struct WorkerEvent {
  ProgressEvent event;
};
using Message = std::variant<RunPressed, Cancel, WorkerEvent>;

struct Page {
  RunState run;
  std::vector<ProgressEvent> events;
};

using JobMaker = OptimizeRunJob (*)(pdf_core::CancelToken);

// Drives the real stream task with a small page and update function of its own, so a test can
// choose the batch and the way its thread starts, and then read the exact events that reached the
// page.
class OptimizeStreamTest : public ::testing::Test {
 protected:
  // The loop calls back into this object. As loop_ is declared last, the members update() reads
  // are built before it and destroyed after it.
  OptimizeStreamTest() : loop_([this](Page& page, Message message) { return update(page, std::move(message)); }) {}

  Page& page() { return loop_.panel(); }
  void start(JobMaker job, OperationThreadStarter starter = start_operation_thread) {
    next_job_ = job;
    starter_ = starter;
    loop_.dispatch(RunPressed{});
  }
  void cancel() { loop_.dispatch(Cancel{}); }
  bool run_until(const std::function<bool(const Page&)>& done) { return loop_.run_until(done); }
  // Every message of the run applied: the stream and the operation have both ended.
  bool run_over() {
    // Each try first applies what is queued, then asks for two separate ends: the stream's, and
    // the release of the operation's flag. Waiting for one of them could let the next run start
    // while the other is still open.
    if (!eventually([this] {
          loop_.process();
          return stream_end_.ended() && !operation_busy(page().run);
        })) {
      return false;
    }
    // A message may be queued between the last process() and the check that succeeded, so the
    // queue is drained once more.
    loop_.process();
    return true;
  }

 private:
  toolkit::Task<Message> update(Page& page, Message message) {
    if (std::holds_alternative<RunPressed>(message)) {
      start_run(page.run);
      // The marker isn't used in the body. Capturing it ties it to the lifetime of the mapping
      // function, which the stream holds.
      auto to_message = [marker = stream_end_.marker()](ProgressEvent e) -> Message {
        return WorkerEvent{std::move(e)};
      };
      // The job is made after start_run and from the run's own token, so a later cancel_run on the
      // same state reaches the batch.
      return optimize_stream_task(page.run, next_job_(page.run.cancel), to_message, starter_);
    }
    if (std::holds_alternative<Cancel>(message)) {
      cancel_run(page.run);
      return {};
    }
    // After a cancel the stream may still deliver events, and this check keeps them out of the
    // page's list.
    if (ignores_run_messages(page.run)) return {};
    page.events.push_back(std::get<WorkerEvent>(message).event);
    return {};
  }

  JobMaker next_job_ = nullptr;
  OperationThreadStarter starter_ = start_operation_thread;
  testing::StreamEnd stream_end_;
  testing::PageLoop<Page, Message> loop_;
};

TEST_F(OptimizeStreamTest, EveryEventComesBackUnchangedAndNothingFollowsFinished) {
  struct Case {
    const char* label;
    JobMaker job;
    OperationThreadStarter starter;
    std::vector<ProgressEvent> expected;
  };
  // The first batch sends a Status after Finished that is not expected back. In the last two cases
  // the job throws or is refused a thread, so the Finished they expect has to come from the stream
  // itself.
  const Case cases[] = {
      {"a batch of one file",
       [](pdf_core::CancelToken) -> OptimizeRunJob {
         return [](ProgressSender progress, pdf_core::RunFlag flag) {
           pdf_core::RunFlagGuard guard(std::move(flag));
           progress.send(ev::FileStarted{"a.pdf", 1, 1});
           progress.send(ev::Images{1, 2});
           progress.send(ev::FileDone{"a.pdf", 1});
           progress.send(ev::Finished{});
           progress.send(ev::Status{"after the end"});
         };
       },
       start_operation_thread,
       {ev::FileStarted{"a.pdf", 1, 1}, ev::Images{1, 2}, ev::FileDone{"a.pdf", 1}, ev::Finished{}}},
      {"the core's batch over no files",
       [](pdf_core::CancelToken cancel) { return optimize_run_job({}, std::move(cancel)); },
       start_operation_thread,
       {ev::Finished{}}},
      {"a batch that unwinds",
       [](pdf_core::CancelToken) -> OptimizeRunJob {
         return [](ProgressSender progress, pdf_core::RunFlag flag) {
           pdf_core::RunFlagGuard guard(std::move(flag));
           progress.send(ev::FileStarted{"a.pdf", 1, 1});
           throw std::runtime_error("broken");
         };
       },
       start_operation_thread,
       {ev::FileStarted{"a.pdf", 1, 1}, ev::Finished{}}},
      {"a batch without a thread",
       [](pdf_core::CancelToken cancel) { return optimize_run_job({}, std::move(cancel)); },
       [](toolkit::UniqueFunction<void()>) -> std::optional<std::string> { return "refused"; },
       {ev::Finished{}}},
  };
  for (const Case& c : cases) {
    // The page and its run state are reused from case to case, so each start also depends on the
    // previous run having ended properly.
    page().events.clear();
    start(c.job, c.starter);
    ASSERT_TRUE(run_over()) << c.label;
    EXPECT_EQ(page().events, c.expected) << c.label;
    EXPECT_FALSE(operation_busy(page().run)) << c.label << ": Run works again";
  }
}

TEST_F(OptimizeStreamTest, CancelStopsTheStreamWhileTheBatchStillSends) {
  start([](pdf_core::CancelToken cancel) -> OptimizeRunJob {
    return [cancel](ProgressSender progress, pdf_core::RunFlag flag) {
      pdf_core::RunFlagGuard guard(std::move(flag));
      while (!cancel.is_set()) progress.send(ev::Status{"Removing metadata…"});
      progress.send(ev::Finished{});
    };
  });
  // Waiting for 100 events puts the cancel in the middle of a batch that would otherwise send
  // without end.
  ASSERT_TRUE(run_until([](const Page& p) { return p.events.size() >= 100; }));
  cancel();
  const std::size_t at_cancel = page().events.size();
  // The batch leaves its loop once it sees the token, sends Finished and drops the flag. Without
  // that, run_over() would time out.
  ASSERT_TRUE(run_over());
  EXPECT_EQ(page().events.size(), at_cancel) << "the page ignores the cancelled run";
  EXPECT_EQ(page().run.status_text, "Operation cancelled.");
}

}  // namespace
}  // namespace vintrelsheaf
