// The Optimize run's job body: per-file events, Finished last, cancellation, the run flag, and
// the default output name.

#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "optimize_fixtures.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/optimize.hpp"

namespace pdf_core {
namespace {

namespace fs = std::filesystem;

// Switches on four steps and leaves the rest of the job at its defaults; the test that cancels a
// running file turns on annotation removal itself.
OptimizeJob job_for(const fs::path& input, const fs::path& output, const std::string& name) {
  OptimizeJob job;
  job.input = input;
  job.output = output;
  job.name = name;
  job.remove_unused = job.compress_streams = job.rebuild_structure = job.optimize_images = true;
  return job;
}

// Runs the job body on its own thread, as the front end does, and returns every event.
std::vector<ProgressEvent> run(std::vector<OptimizeJob> jobs, CancelToken cancel, RunFlag& flag) {
  auto [sender, receiver] = bounded_channel<ProgressEvent>(progress_channel_capacity);
  flag = new_run_flag();
  // The body needs a thread of its own because the channel is bounded: run here, it could block on
  // a full channel with nobody reading. The sender is moved in, so the channel closes when the
  // body is done and the loop below ends; a sender kept in this function would leave that loop
  // waiting for good.
  std::thread body(run_optimize_batch, std::move(jobs), std::move(sender), std::move(cancel), flag);
  std::vector<ProgressEvent> events;
  while (auto event = receiver.recv()) events.push_back(std::move(*event));
  // Joining comes before the return so that callers read the flag, and its use count, after the
  // body has ended.
  body.join();
  return events;
}

TEST(OptimizeBatch, ThreeFilesSendTheirEventsAndFinishedComesLast) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 2, .label = "Alpha"}));
  const fs::path c = fixtures::write_file(dir / "c.pdf", fixtures::make_pdf({.pages = 3, .label = "Gamma"}));
  // The unreadable file sits in the middle, so the run has to carry on past a failure to reach the
  // third.
  std::vector<OptimizeJob> jobs = {
      job_for(a, dir / "a_optimized.pdf", "a.pdf"),
      job_for(dir / "missing.pdf", dir / "b_optimized.pdf", "missing.pdf"),
      job_for(c, dir / "c_optimized.pdf", "c.pdf"),
  };
  RunFlag flag;
  const auto events = run(std::move(jobs), new_cancel_token(), flag);
  EXPECT_FALSE(flag.is_set());
  EXPECT_EQ(flag.use_count(), 1);  // the body let go of its reference

  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(std::holds_alternative<event::Finished>(events.back()));
  // Only the order within one file is checked, so events are grouped by file number and those of
  // different files may mix freely.
  std::map<std::uint64_t, std::vector<std::size_t>> per_file;  // number -> indexes of its events
  std::size_t finished = 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (const auto* started = std::get_if<event::FileStarted>(&events[i])) {
      EXPECT_EQ(started->total, 3u);
      // File numbers start at 1, so number 2 is looked up at index 1, "missing.pdf".
      EXPECT_EQ(started->name, std::vector<std::string>({"a.pdf", "missing.pdf", "c.pdf"})[started->number - 1]);
      per_file[started->number].push_back(i);
    } else if (const auto* done = std::get_if<event::FileDone>(&events[i])) {
      EXPECT_NE(done->number, 2u);
      per_file[done->number].push_back(i);
    } else if (const auto* failed = std::get_if<event::FileFailed>(&events[i])) {
      EXPECT_EQ(failed->number, 2u);
      EXPECT_EQ(failed->name, "missing.pdf");
      // Searching backwards from position 0 can match only at the start, so this is a prefix test;
      // the rest of the message is left open.
      EXPECT_EQ(failed->error.rfind("IO error: ", 0), 0u) << failed->error;
      per_file[failed->number].push_back(i);
    } else if (std::holds_alternative<event::Finished>(events[i])) {
      ++finished;
    }
  }
  EXPECT_EQ(finished, 1u);
  ASSERT_EQ(per_file.size(), 3u);
  for (const auto& [number, indexes] : per_file) {
    // Events of other kinds, such as page progress, are not entered in the map, so exactly two
    // remain for each file.
    ASSERT_EQ(indexes.size(), 2u) << number;  // started, then done or failed
    EXPECT_LT(indexes[0], indexes[1]);
    EXPECT_TRUE(std::holds_alternative<event::FileStarted>(events[indexes[0]]));
  }
  // After FileDone the output is there.
  EXPECT_TRUE(fixtures::qpdf_check(dir / "a_optimized.pdf").ok);
  EXPECT_EQ(fixtures::page_texts(dir / "c_optimized.pdf"),
            (std::vector<std::string>{"Gamma 1", "Gamma 2", "Gamma 3"}));
  EXPECT_FALSE(fs::exists(dir / "b_optimized.pdf"));
}

TEST(OptimizeBatch, AnEmptyRunSendsOnlyFinished) {
  RunFlag flag;
  const auto events = run({}, new_cancel_token(), flag);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<event::Finished>(events[0]));
  EXPECT_FALSE(flag.is_set());
}

TEST(OptimizeBatch, ACancelledRunStartsNoFileAndStillFinishes) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.label = "Alpha"}));
  CancelToken cancel = new_cancel_token();
  // The token is set before the run begins, so neither job may announce itself; Finished is still
  // owed, since the front end waits for it.
  cancel.cancel();
  RunFlag flag;
  const auto events =
      run({job_for(a, dir / "out1.pdf", "a.pdf"), job_for(a, dir / "out2.pdf", "a.pdf")}, cancel, flag);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<event::Finished>(events[0]));
  EXPECT_FALSE(flag.is_set());
  // The listing holds the input alone, which rules out finished outputs as well as leftovers under
  // another name.
  EXPECT_EQ(dir.file_names(), (std::vector<std::string>{"a.pdf"}));

  // A file cancelled while it runs sends neither FileDone nor FileFailed. The listener cancels
  // at the first page reported; with one slot in the channel, the page loop sees it at the
  // latest two pages later.
  const fs::path ten = fixtures::write_file(dir / "ten.pdf", fixtures::make_pdf({.pages = 10, .label = "Alpha"}));
  auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
  // The worker is called directly rather than through the batch, because the batch does not hand
  // back a file's result and the error kind is checked below.
  OptimizeShared shared;
  shared.cancel = new_cancel_token();
  shared.sender = std::move(sender);
  shared.total = 1;
  std::vector<ProgressEvent> events_seen;
  // The listener owns the receiving end and is mutable because reading from a captured object
  // would otherwise act on a const one. It must run beside the worker, which with one slot soon
  // needs somebody to read.
  std::thread listener([&, receiver = std::move(receiver)]() mutable {
    while (auto event = receiver.recv()) {
      if (std::holds_alternative<event::Pages>(*event)) shared.cancel.cancel();
      // The kind is tested first, since the event is moved from here.
      events_seen.push_back(std::move(*event));
    }
  });
  OptimizeJob job = job_for(ten, dir / "out3.pdf", "ten.pdf");
  job.remove_annotations = true;
  auto result = optimize_worker(0, job, shared);
  // Replacing the sender drops the last one, which closes the channel and lets the listener leave
  // its loop. Joining before this would hang. The list of events is read only after the join, so
  // it needs no lock.
  shared.sender = ProgressSender();
  listener.join();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind(), ErrorKind::Cancelled);
  ASSERT_FALSE(events_seen.empty());
  EXPECT_TRUE(std::holds_alternative<event::FileStarted>(events_seen.front()));
  for (const auto& event : events_seen) {
    EXPECT_FALSE(std::holds_alternative<event::FileDone>(event) || std::holds_alternative<event::FileFailed>(event));
  }
  EXPECT_FALSE(fs::exists(dir / "out3.pdf"));
}

// The output folder is made before the first file, as Rotate's batch makes its own; one that
// cannot be made fails every file of it at once, before any file is read.
TEST(OptimizeBatch, MakesTheOutputFolderFirstOrFailsAtOnce) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 2, .label = "Alpha"}));
  // A regular file in the place of a parent folder makes the creation fail with "Not a directory",
  // whatever rights the test runs with.
  const fs::path blocker = fixtures::write_file(dir / "blocker", "a file where a folder would go");
  struct Case {
    std::string what;
    fs::path folder;
    bool made;
  };
  const std::vector<Case> cases = {
      {"a folder two levels down that does not exist yet", dir / "new" / "sub", true},
      {"a folder below a file", blocker / "out", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunFlag flag;
    // Two jobs share the folder, so the failing case shows that each file gets its own failure
    // event rather than one for the run.
    const auto events = run({job_for(a, c.folder / "a1.pdf", "a.pdf"), job_for(a, c.folder / "a2.pdf", "a.pdf")},
                            new_cancel_token(), flag);
    EXPECT_FALSE(flag.is_set());
    std::size_t done = 0, failed = 0, status = 0;
    for (const ProgressEvent& event : events) {
      // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
      done += std::holds_alternative<event::FileDone>(event);
      status += std::holds_alternative<event::Status>(event);
      if (const auto* failure = std::get_if<event::FileFailed>(&event)) {
        ++failed;
        EXPECT_EQ(failure->error, "IO error: Not a directory (os error 20)");
      }
    }
    EXPECT_EQ(done, c.made ? 2u : 0u);
    EXPECT_EQ(failed, c.made ? 0u : 2u);
    // No file was analyzed, let alone optimized, for a folder that cannot be made.
    if (c.made) {
      EXPECT_TRUE(fixtures::qpdf_check(c.folder / "a2.pdf").ok);
    } else {
      EXPECT_EQ(status, 0u);
    }
  }
}

TEST(OptimizeBatch, TheFlagClearsWhenTheFrontEndHasGone) {
  fixtures::TempDir dir;
  const fs::path a = fixtures::write_file(dir / "a.pdf", fixtures::make_pdf({.pages = 5, .label = "Alpha"}));
  auto [sender, receiver] = bounded_channel<ProgressEvent>(1);
  // Closing also keeps the single slot from blocking the body, which runs on this very thread with
  // nobody to drain it.
  receiver.close();  // nobody listens any more: every send fails at once
  RunFlag flag = new_run_flag();
  std::vector<OptimizeJob> jobs;
  for (int i = 0; i < 3; ++i) jobs.push_back(job_for(a, dir / ("out" + std::to_string(i) + ".pdf"), "a.pdf"));
  run_optimize_batch(std::move(jobs), std::move(sender), new_cancel_token(), flag);
  EXPECT_FALSE(flag.is_set());
  // out2 belongs to the last of the three jobs: losing the listener does not count as a
  // cancellation, and the work is carried through.
  EXPECT_TRUE(fs::exists(dir / "out2.pdf"));
}

TEST(OptimizeBatch, DefaultOutputPath) {
  struct Case {
    fs::path directory, input, expected;
  };
  // Only the last extension is cut, so "summary.final.pdf" keeps "summary.final". The input's
  // folder is dropped, the result ends in lower-case ".pdf" even for "Report.PDF", and the name
  // falls back to "output" when no usable stem is left.
  const std::vector<Case> cases = {
      {"/out", "/a/b/summary.final.pdf", "/out/summary.final_optimized.pdf"},
      {"/out", "/a/report", "/out/report_optimized.pdf"},
      {"/out/", "relative/Report.PDF", "/out/Report_optimized.pdf"},
      {"/out", "/a/\xFF\xFE.pdf", "/out/output_optimized.pdf"},  // not UTF-8
      {"/out", "/a/", "/out/output_optimized.pdf"},              // no stem
  };
  for (const Case& c : cases) EXPECT_EQ(optimize_default_output_path(c.directory, c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace pdf_core
