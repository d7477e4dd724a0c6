/*
 * Checks how run_batch spreads jobs over worker threads, and how worker counts, job orders and
 * output paths are chosen. The run_batch tests fix the number of workers with Override, pass in a
 * small lambda and then compare what it recorded with the results, which are pairs of job index
 * and Result in input order. What the lambdas record is shared by reference: tests with several
 * workers guard it with a mutex or atomics, while those with one worker use plain vectors. The
 * tests of job order and object counts write small files into a temporary directory instead.
 */
#include "pdf_core/batch.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "batch_fixtures.hpp"
#include "fixtures.hpp"
#include "operations/batch/batch_outputs.hpp"
#include "parallel.hpp"

namespace pdf_core {
namespace {

using Override = fixtures::WorkerCount;
namespace fs = std::filesystem;

// An override wins over the processors, even 7 workers on one processor. With an override of 0 the
// processors count, but no more than four, so 16 give 4. When their number is unknown, two workers
// are used.
TEST(Batch, WorkerCount) {
  struct Case {
    std::uint64_t override_value;
    std::optional<std::uint64_t> processors;
    std::uint64_t expected;
  };
  const std::vector<Case> cases = {
      {0, 16, 4}, {0, 2, 2}, {0, 1, 1}, {0, std::nullopt, 2}, {7, 16, 7}, {7, 1, 7}, {7, std::nullopt, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(batch_worker_count_for(c.override_value, c.processors), c.expected);
  // The override holds while this object lives, so the next call, which takes no arguments, sees
  // 7.
  Override seven(7);
  EXPECT_EQ(batch_worker_count(), 7u);
}

// Holds the calling thread to the first `count` processors of its mask, and gives it back its
// mask when it goes; false when the mask has fewer.
class NarrowedAffinity {
 public:
  // With a mask of processors 2, 3 and 5 and a count of 2, the thread is held to 2 and 3. If the
  // mask cannot be read, nothing changes and applied() stays false.
  explicit NarrowedAffinity(int count) {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t narrowed;
    CPU_ZERO(&narrowed);
    int taken = 0;
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
      if (CPU_ISSET(cpu, &saved_)) CPU_SET(cpu, &narrowed), ++taken;
    }
    // The order of the two tests matters: with too few processors the mask is never set, so there
    // is nothing to give back.
    applied_ = taken == count && sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
  }
  ~NarrowedAffinity() {
    // Restores only a mask that was really replaced; after a failed read, saved_ does not hold the
    // thread's mask.
    if (applied_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  bool applied() const { return applied_; }

 private:
  cpu_set_t saved_;
  bool applied_ = false;
};

// Batch workers stop at four while stream workers follow the processors, so six processors give 4
// and 6. The counts must come from the thread's affinity mask and not from the processors the
// machine has.
TEST(Batch, WorkerCountsFollowTheProcessorsThisProcessMayUse) {
  struct Case {
    int processors;
    std::uint64_t batch_workers;
    std::size_t stream_workers;
  };
  // An override of 0 leaves the count to the processors, as in the table of the test above.
  Override automatic(0);
  for (const Case& c : {Case{1, 1, 1}, Case{2, 2, 2}, Case{3, 3, 3}, Case{6, 4, 6}}) {
    SCOPED_TRACE(c.processors);
    // Goes at the end of each turn, so the next case starts again from the full mask.
    NarrowedAffinity narrowed(c.processors);
    if (!narrowed.applied()) continue;  // a machine with fewer processors
    EXPECT_EQ(available_processors(), std::optional<std::uint64_t>(c.processors));
    EXPECT_EQ(batch_worker_count(), c.batch_workers);
    EXPECT_EQ(stream_worker_count(), c.stream_workers);
  }
  // Batch workers share the processors out among their streams.
  NarrowedAffinity four(4);
  if (!four.applied()) return;
  Override two(2);
  // Atomic because both jobs write it, possibly at once. Four processors shared by two batch
  // workers leave 2 for the streams of each; outside the batch the calling thread still gets all
  // 4.
  std::atomic<std::size_t> inside{0};
  run_batch(std::vector<int>(2, 0), std::make_shared<const int>(0), CancelToken(),
            [&](std::size_t, int&, const int&) {
              inside = stream_worker_count();
              return Result<int>(0);
            });
  EXPECT_EQ(inside.load(), 2u);
  EXPECT_EQ(stream_worker_count(), 4u);
}

using Job = int;
struct Shared {
  int offset = 0;
};

// With two workers and job 0 holding one of them, the other has to run jobs 1 to 7 one after
// another. That makes the finishing order certain, although it is the reverse of what the results
// must show for job 0.
TEST(Batch, ResultsComeBackInInputOrderWhenLaterJobsFinishFirst) {
  Override two(2);
  std::vector<Job> jobs{0, 1, 2, 3, 4, 5, 6, 7};
  auto shared = std::make_shared<const Shared>(Shared{100});
  std::mutex lock;
  std::vector<std::size_t> finished;
  auto work = [&](std::size_t index, Job& job, const Shared& s) {
    // The first job holds its worker until the other worker has finished every later job.
    if (index == 0) {
      for (;;) {
        // The lock is taken anew on each turn so that the other worker can get in to record its
        // jobs. It is also released by the break, without which the lock below would wait on its
        // own thread.
        std::lock_guard guard(lock);
        if (finished.size() == 7) break;
      }
    }
    std::lock_guard guard(lock);
    finished.push_back(index);
    // No plan is given, so this failure must not keep jobs 6 and 7 from running.
    if (index == 5) return Result<int>(PdfCoreError::other("five failed"));
    return Result<int>(job + s.offset);
  };
  auto results = run_batch(jobs, shared, CancelToken(), work);
  EXPECT_EQ(finished, (std::vector<std::size_t>{1, 2, 3, 4, 5, 6, 7, 0}));
  ASSERT_EQ(results.size(), 8u);
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_EQ(results[i].first, i);
    if (i == 5) {
      EXPECT_EQ(results[i].second.error().message(), "five failed");
    } else {
      // Job 3 gives 103: its own value plus the offset from the shared object.
      EXPECT_EQ(*results[i].second, static_cast<int>(i) + 100);
    }
  }
}

// An exception must become the error of its own job and leave the worker able to go on: job 3
// still succeeds after two throws. The text of a runtime_error becomes the error's message.
TEST(Batch, OneWorkerRunsJobsStrictlyInOrderAndAThrowingJobFailsAlone) {
  Override one(1);
  std::vector<std::size_t> order;
  auto work = [&](std::size_t index, Job&, const Shared&) {
    order.push_back(index);
    if (index == 1) throw std::bad_alloc();
    if (index == 2) throw std::runtime_error("boom");
    return Result<int>(1);
  };
  auto results = run_batch(std::vector<Job>(4, 0), std::make_shared<const Shared>(), CancelToken(), work);
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3}));
  EXPECT_TRUE(results[0].second.ok());
  EXPECT_EQ(results[1].second.error().kind(), ErrorKind::Other);
  EXPECT_EQ(results[2].second.error().message(), "boom");
  EXPECT_TRUE(results[3].second.ok());
}

// A plan's order decides which job a worker takes next; with failures stopping the later jobs,
// a failure stops only the jobs after it in input order, and the first failure in input order
// is found whatever the order.
TEST(Batch, PlannedOrderAndAFailureStopsOnlyTheJobsAfterIt) {
  // With a single worker the order in which jobs start is exactly the order in which they are
  // taken from the plan.
  Override one(1);
  std::vector<std::size_t> started;
  auto work = [&](std::size_t index, Job&, const Shared&) {
    started.push_back(index);
    // Both runs use this lambda. In the first, job 4 is skipped before it can fail; in the second,
    // its failure is reported as well.
    if (index == 1 || index == 4) return Result<int>(PdfCoreError::other("failed " + std::to_string(index)));
    return Result<int>(static_cast<int>(index));
  };
  BatchPlan plan{{3, 1, 4, 0, 2, 5}, true};
  auto results = run_batch(std::vector<Job>(6, 0), std::make_shared<const Shared>(), CancelToken(), work, plan);
  // 1 fails before 4, 2 and 5 are taken: they are after it and are not run; 0 is before it and is.
  EXPECT_EQ(started, (std::vector<std::size_t>{3, 1, 0}));
  ASSERT_EQ(results.size(), 6u);
  for (std::size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i].first, i);
  EXPECT_EQ(*results[0].second, 0);
  EXPECT_EQ(results[1].second.error().message(), "failed 1");
  EXPECT_EQ(*results[3].second, 3);
  // Jobs that were not run still have a result, marked as cancelled, so the results keep one entry
  // for each input.
  for (std::size_t i : {2, 4, 5}) EXPECT_EQ(results[i].second.error().kind(), ErrorKind::Cancelled) << i;

  // Without the stop every job runs, in the planned order.
  started.clear();
  plan.failure_stops_later_jobs = false;
  results = run_batch(std::vector<Job>(6, 0), std::make_shared<const Shared>(), CancelToken(), work, plan);
  EXPECT_EQ(started, (std::vector<std::size_t>{3, 1, 4, 0, 2, 5}));
  EXPECT_EQ(results[4].second.error().message(), "failed 4");
  EXPECT_EQ(*results[5].second, 5);
}

TEST(Batch, LargestFirstOrdersFilesBySizeAndKeepsTiesInInputOrder) {
  fixtures::TempDir dir;
  std::vector<fs::path> paths;
  for (const std::size_t size : {10, 300, 10, 0, 2000}) {
    paths.push_back(fixtures::write_file(dir / (std::to_string(paths.size()) + ".pdf"), std::string(size, 'x')));
  }
  paths.push_back(dir / "missing.pdf");
  // The sizes are 2000 for file 4, 300 for file 1, 10 for files 0 and 2, and 0 for file 3. A
  // missing file causes no error and comes last, after the empty one.
  EXPECT_EQ(largest_first(paths), (std::vector<std::size_t>{4, 1, 0, 2, 3, 5}));
}

// The tail of a file whose last section is a cross-reference stream of `size` entries, padded in
// front to `padding` bytes of stream data.
std::string xref_stream_file(std::uint64_t size, std::size_t padding) {
  std::string bytes = "%PDF-1.7\n" + std::string(padding, 'x') + "\n";
  // The offset of "9 0 obj", which startxref must state for the section to be found.
  const std::size_t section = bytes.size();
  // The stream data holds a /Size of its own as a decoy, so a reader that searches past the
  // dictionary would report 1.
  bytes += "9 0 obj\n<< /Type /XRef /Size " + std::to_string(size) + " /W [1 2 1] >>\nstream\n/Size 1\nendstream\n";
  return bytes + "endobj\nstartxref\n" + std::to_string(section) + "\n%%EOF\n";
}

TEST(Batch, StatedObjectCountIsReadFromTheFilesEnd) {
  fixtures::TempDir dir;
  struct Case {
    std::string name;
    std::string bytes;
    std::optional<std::uint64_t> expected;
  };
  // An update's own trailer counts, not an earlier one; a count in stream data is not read.
  const std::string updated =
      fixtures::make_pdf({.pages = 3}) + "trailer\n<< /Size 77 /Prev 9 >>\nstartxref\n10\n%%EOF\n";
  const std::vector<Case> cases = {
      {"table", fixtures::make_pdf({.pages = 3}), 10},
      {"updated", updated, 77},
      {"stream", xref_stream_file(1234, 5000), 1234},
      {"no startxref", "%PDF-1.7\ntrailer << /Size 5 >>\n", std::nullopt},
      {"no size", "%PDF-1.7\ntrailer << /Root 1 0 R >>\nstartxref\n0\n%%EOF", std::nullopt},
      {"offset beyond the end", "%PDF-1.7\nstartxref\n999999\n%%EOF", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stated_object_count(fixtures::write_file(dir / (c.name + ".pdf"), c.bytes)), c.expected) << c.name;
  }
  // A missing file and a directory give no count, just like a file whose end cannot be made sense
  // of.
  EXPECT_EQ(stated_object_count(dir / "missing.pdf"), std::nullopt);
  EXPECT_EQ(stated_object_count(dir.path()), std::nullopt);
}

// Counting each object as 100 bytes, objects.pdf comes to about 101000, image.pdf to 61000,
// unreadable.pdf to its bare 30000 and small.pdf to 1200, which is the order expected for that
// weight. A weight of 0 leaves the bytes alone to decide. In the order for kept streams, even the
// ten objects of small.pdf outweigh the 30000 bytes of the file without a count.
TEST(Batch, HeaviestFirstWeighsObjectsAgainstBytes) {
  fixtures::TempDir dir;
  // Many objects in few bytes, few objects in many bytes, and a file without a count.
  const std::vector<fs::path> paths = {
      fixtures::write_file(dir / "small.pdf", xref_stream_file(10, 100)),
      fixtures::write_file(dir / "objects.pdf", xref_stream_file(1000, 1000)),
      fixtures::write_file(dir / "image.pdf", xref_stream_file(10, 60000)),
      fixtures::write_file(dir / "unreadable.pdf", std::string(30000, 'x')),
  };
  EXPECT_EQ(heaviest_first(paths, 0), (std::vector<std::size_t>{2, 3, 1, 0}));
  EXPECT_EQ(heaviest_first(paths, 0), largest_first(paths));
  EXPECT_EQ(heaviest_first(paths, 100), (std::vector<std::size_t>{1, 2, 3, 0}));
  // Streams kept, the objects count; decoded or compressed again, the bytes do.
  EXPECT_EQ(batch_job_order(paths, Compression::Neutral), (std::vector<std::size_t>{1, 2, 0, 3}));
  EXPECT_EQ(batch_job_order(paths, Compression::Compress), largest_first(paths));
  EXPECT_EQ(batch_job_order(paths, Compression::Uncompress), largest_first(paths));
}

TEST(Batch, NeverMoreWorkersThanJobs) {
  Override eight(8);
  std::mutex lock;
  std::set<std::thread::id> threads;
  std::atomic<int> running{0};
  auto work = [&](std::size_t, Job&, const Shared&) {
    // Each job waits for the others to start, so three jobs prove three workers at once.
    ++running;
    // The time limit turns a run with too few workers into a failed check instead of a test that
    // hangs.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running.load() < 3 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    std::lock_guard guard(lock);
    // A worker that took two jobs would add its id only once, leaving fewer than three.
    threads.insert(std::this_thread::get_id());
    return Result<int>(0);
  };
  run_batch(std::vector<Job>(3, 0), std::make_shared<const Shared>(), CancelToken(), work);
  EXPECT_EQ(threads.size(), 3u);
  // The thread that calls run_batch only waits; the jobs run on other threads.
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
  EXPECT_TRUE(run_batch(std::vector<Job>{}, std::make_shared<const Shared>(), CancelToken(), work).empty());
}

// Both workers hold their first job until the token is cancelled, so neither can take another
// before that. Exactly two jobs start, and the eight left over must be reported as cancelled
// without being run.
TEST(Batch, StopTokenEndsTheRunAfterTheJobsInHand) {
  Override two(2);
  CancelToken token = new_cancel_token();
  std::atomic<int> started{0};
  auto work = [&](std::size_t, Job&, const Shared&) {
    // The increment is atomic, so just one job sees the count reach 2 and cancels.
    if (++started == 2) token.cancel();
    while (!is_cancelled(token)) std::this_thread::yield();
    return Result<int>(PdfCoreError::cancelled());
  };
  auto results = run_batch(std::vector<Job>(10, 0), std::make_shared<const Shared>(), token, work);
  EXPECT_EQ(started.load(), 2);
  ASSERT_EQ(results.size(), 10u);
  for (const auto& [index, result] : results) EXPECT_EQ(result.error().kind(), ErrorKind::Cancelled) << index;
}

// The size is read from the running thread itself, so it is what the worker really got. The upper
// bound tells the requested size from a much larger default.
TEST(Batch, WorkersHaveTheirStackSize) {
  std::size_t size = 0;
  run_on_worker_threads(1, [&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  });
  EXPECT_GE(size, worker_stack_size);
  EXPECT_LT(size, 2 * worker_stack_size);
}

// Outputs are compared by the file they would reach, not by spelling: dots are resolved and links
// followed, although none of the output files exists yet. Names that differ only in case count as
// different. The error names the later of the two outputs, with its path as it was given.
TEST(BatchOutputs, RefusesTwoPlannedOutputsThatAreOneFile) {
  fixtures::TempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "real");
  fs::create_symlink(dir / "real", dir / "link");
  struct Case {
    std::string name;
    std::vector<PlannedOutput> outputs;
    std::string error;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"distinct", {{"a.pdf", dir / "out" / "a.pdf"}, {"b.pdf", dir / "out" / "b.pdf"}}, ""},
      {"nothing planned", {}, ""},
      {"same path",
       {{"a.pdf", dir / "out" / "a.pdf"}, {"b.pdf", dir / "out" / "b.pdf"}, {"a2.pdf", dir / "out" / "a.pdf"}},
       "duplicate output path for a2.pdf: " + (dir / "out" / "a.pdf").string()},
      {"spelled with . and ..",
       {{"a.pdf", dir / "out" / "a.pdf"}, {"c.pdf", dir / "out" / "x" / ".." / "." / "a.pdf"}},
       "duplicate output path for c.pdf: " + (dir / "out" / "x" / ".." / "." / "a.pdf").string()},
      {"through a link",
       {{"a.pdf", dir / "real" / "a.pdf"}, {"l.pdf", dir / "link" / "a.pdf"}},
       "duplicate output path for l.pdf: " + (dir / "link" / "a.pdf").string()},
      {"case differs", {{"a.pdf", dir / "out" / "a.pdf"}, {"A.pdf", dir / "out" / "A.pdf"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const VoidResult result = refuse_duplicate_outputs(c.outputs);
    // An accepted plan turns into an empty text, so one comparison covers both outcomes.
    EXPECT_EQ(result.ok() ? std::string() : result.error().message(), c.error);
  }
  // Only the last extension is taken off, so "report.v2" survives between the prefix and the
  // suffix.
  EXPECT_EQ(batch_output_path(dir / "out", "p_", dir / "in" / "report.v2.pdf", "_3").value(),
            dir / "out" / "p_report.v2_3.pdf");
  // A prefix that would lead out of the output directory is refused.
  EXPECT_EQ(batch_output_path(dir / "out", "../", dir / "in" / "r.pdf").error().kind(), ErrorKind::Other);
  fixtures::write_file(dir / "file", "not a directory");
  // No directory can be made below a regular file, and that failure must come back as an Io error.
  EXPECT_EQ(prepare_output_directory(dir / "file" / "out", {}, {}).error().kind(), ErrorKind::Io);
}

}  // namespace
}  // namespace pdf_core
