// The Optimize page's own update: its switches and qualities as the jobs carry them, the Run
// checks in their order with the outputs' names, the bar's arithmetic, the summary lines, each
// file's result placed on its own file however the table changed during the run, nothing from a
// cancelled run, a run that goes on through a reset, and real runs of generated files through the
// stream.
#include "panels/optimize/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "app/tool_panels.hpp"
#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "optimize_fixtures.hpp"
#include "panels/optimize/progress_value.hpp"
#include "panels/optimize/summary.hpp"
#include "support/page_loops.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ev = pdf_core::event;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace om = optimize_message;
namespace pm = panel_message;
using pdf_core::ImageQuality;
using pdf_core::LockState;
using pdf_core::ProgressEvent;

// Builds a row without a result. The path is set from folder and name afterwards, so two rows can
// share a name and still be different files, as the collision cases need.
OptimizeRow row(const std::string& name, std::uint64_t size = 1000, const std::string& folder = "/pdfs",
                LockState lock = LockState::Unencrypted) {
  OptimizeRow r{std::nullopt, testing::file_row(name, size, 10, 0, lock)};
  r.info.path = fs::path(folder) / name;
  return r;
}

// Starts from the page's defaults, so a test states just what differs from them. The folder is
// filled in because an empty one would make Run refuse.
OptimizePanel with_rows(std::vector<OptimizeRow> rows, std::string output_dir = "/out") {
  OptimizePanel panel = optimize_defaults();
  panel.list.rows = std::move(rows);
  panel.output_dir = std::move(output_dir);
  return panel;
}

std::vector<std::string> row_names(const OptimizePanel& panel) { return testing::names(panel.list); }

TEST(OptimizeUpdate, EverySwitchAndQualityReachesEveryJob) {
  using Job = pdf_core::OptimizeJob;
  // Pairs a message with a test of the one job field it should set. A message wired to the wrong
  // field fails its own case.
  struct Case {
    std::string name;
    OptimizeMessage message;
    std::function<bool(const Job&)> changed;  // true for the field the message set
  };
  std::vector<Case> cases = {
      {"metadata", om::RemoveMetadataToggled{false}, [](const Job& j) { return !j.remove_metadata; }},
      {"unused objects", om::RemoveUnusedToggled{false}, [](const Job& j) { return !j.remove_unused; }},
      {"page streams", om::CompressStreamsToggled{false}, [](const Job& j) { return !j.compress_streams; }},
      {"structure", om::RebuildStructureToggled{false}, [](const Job& j) { return !j.rebuild_structure; }},
      {"images", om::OptimizeImagesToggled{false}, [](const Job& j) { return !j.optimize_images; }},
      {"annotations", om::RemoveAnnotationsToggled{false}, [](const Job& j) { return !j.remove_annotations; }},
      {"forms", om::RemoveFormsToggled{false}, [](const Job& j) { return !j.remove_forms; }},
      {"attachments", om::RemoveAttachmentsToggled{false}, [](const Job& j) { return !j.remove_attachments; }},
      {"overwrite", pm::OverwriteToggled{true}, [](const Job& j) { return j.overwrite; }},
  };
  // Balanced is left out: it is the default, so selecting it would leave the job untouched and
  // fail the check that something changed.
  for (ImageQuality quality : {ImageQuality::Best, ImageQuality::High, ImageQuality::Small, ImageQuality::Maximum}) {
    // The quality is captured by value because the predicate runs after this loop variable is
    // gone.
    cases.push_back({"quality " + std::to_string(static_cast<int>(quality)), om::ImageQualitySelected{quality},
                     [quality](const Job& j) { return j.image_quality == quality; }});
  }
  const auto untouched = [](const Job& j) {
    return j.remove_metadata && j.remove_unused && j.compress_streams && j.rebuild_structure && j.optimize_images &&
           j.remove_annotations && j.remove_forms && j.remove_attachments && !j.overwrite &&
           j.image_quality == ImageQuality::Balanced;
  };
  {
    // The defaults are checked first. The cases below toggle away from them, so a wrong default
    // would make their results meaningless.
    const auto plan = optimize_plan(with_rows({row("a.pdf")}));
    ASSERT_TRUE(std::holds_alternative<OptimizePlan>(plan));
    EXPECT_TRUE(untouched(std::get<OptimizePlan>(plan).jobs[0])) << "every switch on, Balanced, no overwrite";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two rows give two jobs, which shows that a setting is copied to both and not just to the
    // first.
    OptimizePanel panel = with_rows({row("a.pdf"), row("b.pdf")});
    EXPECT_TRUE(optimize_update(panel, c.message).is_none());
    const auto plan = optimize_plan(panel);
    ASSERT_TRUE(std::holds_alternative<OptimizePlan>(plan));
    for (const Job& job : std::get<OptimizePlan>(plan).jobs) {
      EXPECT_TRUE(c.changed(job));
      EXPECT_FALSE(untouched(job)) << "only one field differs from the defaults";
    }
  }
}

// The folder is trimmed at its ends but keeps its inner blank, so " \t/out dir \n" becomes "/out
// dir". Just the last extension is replaced: "summary.final.pdf" keeps "summary.final" and gets
// "_optimized.pdf".
TEST(OptimizeUpdate, TheJobsNameTheirFilesOutputsPasswordsAndRows) {
  OptimizePanel panel = with_rows(
      {row("summary.final.pdf", 10), row("locked.pdf", 20, "/pdfs", LockState::Locked), row("\xff.pdf", 30)},
      " \t/out dir \n");
  // Passwords are kept by path, not by row, and have to be stored before the plan is made, since
  // the plan copies them into the jobs.
  store_password(panel.passwords, panel.list.rows[1].info.path, "secret");
  const auto plan = optimize_plan(panel);
  ASSERT_TRUE(std::holds_alternative<OptimizePlan>(plan));
  const OptimizePlan& p = std::get<OptimizePlan>(plan);
  ASSERT_EQ(p.jobs.size(), 3u);
  EXPECT_EQ(p.jobs[0].output, fs::path("/out dir/summary.final_optimized.pdf"));
  EXPECT_EQ(p.jobs[1].output, fs::path("/out dir/locked_optimized.pdf"));
  EXPECT_EQ(p.jobs[2].output, fs::path("/out dir/output_optimized.pdf")) << "a name that is not UTF-8";
  EXPECT_EQ(p.jobs[1].password, "secret");
  EXPECT_FALSE(p.jobs[0].password);
  // Jobs, rows and the run's file list share one order at the start. The job's row index is the
  // position at planning time, and later tests change the table under it.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(p.jobs[i].input, panel.list.rows[i].info.path);
    EXPECT_EQ(p.jobs[i].name, panel.list.rows[i].info.name);
    EXPECT_EQ(p.jobs[i].row, i);
    EXPECT_FALSE(p.jobs[i].sender);
    EXPECT_EQ(p.files[i],
              (OptimizeRunFile{panel.list.rows[i].info.path, p.jobs[i].output, panel.list.rows[i].info.size}));
  }
}

// The locked row also has an empty folder, yet the password message appears, so that check runs
// before the one for the folder. Collisions are found on the output paths, not the inputs:
// /x/a.pdf and /y/a.pdf both give /out/a_optimized.pdf, and the message names the second input.
TEST(OptimizeUpdate, RunChecksPasswordsFilesFolderAndThenOutputsThatWouldCollide) {
  struct Case {
    std::string name;
    std::vector<OptimizeRow> rows;
    std::string output_dir;
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {"a locked row comes first", {row("a.pdf", 1, "/x", LockState::Locked)}, "", tr("common.enter_passwords")},
      {"no rows", {}, "/out", "Add at least one PDF file to optimize."},
      {"a folder of blanks", {row("a.pdf")}, " \t ", "Select an output directory."},
      {"two inputs of one name",
       {row("a.pdf", 1, "/x"), row("a.pdf", 1, "/y")},
       "/out",
       "duplicate output path for a.pdf: /out/a_optimized.pdf"},
      {"names that differ in letter case", {row("a.pdf", 1, "/x"), row("A.pdf", 1, "/y")}, "/out", std::nullopt},
      {"two names that are not UTF-8",
       {row("\xfe.pdf"), row("\xff.pdf")},
       "/out",
       "duplicate output path for \xff.pdf: /out/output_optimized.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OptimizePanel panel = with_rows(c.rows, c.output_dir);
    // An old result is planted so that both outcomes can be told apart: a refused Run must leave
    // it in place, an accepted one must clear it.
    panel.latest_run.outcomes = {{1, std::nullopt, 1, "old"}};
    // The returned task is not run here. What the checks below see is the state the update itself
    // changed before handing the task back.
    toolkit::Task<OptimizeMessage> task = optimize_update(panel, pm::Run{});
    if (!c.refusal) {
      EXPECT_FALSE(task.is_none());
      EXPECT_TRUE(panel.run.running);
      EXPECT_TRUE(panel.latest_run.outcomes.empty()) << "a run starts without the last run's results";
      EXPECT_EQ(panel.latest_run.jobs.size(), c.rows.size());
      continue;
    }
    EXPECT_TRUE(task.is_none());
    EXPECT_FALSE(panel.run.running);
    EXPECT_EQ(panel.run.status_text, c.refusal);
    EXPECT_TRUE(panel.run.status_is_error);
    EXPECT_EQ(panel.latest_run.outcomes.size(), 1u);
  }

  // Cancelling ends the run for the page, but nothing has cleared the operation's flag, so a
  // second Run is turned down without touching the status line.
  OptimizePanel busy = with_rows({row("a.pdf")});
  start_run(busy.run);
  cancel_run(busy.run);
  EXPECT_TRUE(optimize_update(busy, pm::Run{}).is_none()) << "the last run's operation still goes";
  EXPECT_EQ(busy.run.status_text, tr("progress.cancelled"));
}

// A step has a start and a span within its file. Pages begin at 0.15 and end at 0.35, so 10 of 20
// gives 0.25, an unknown total stays at 0.15 and an overshoot stops at 0.35. With four files and
// one done, images at half give 0.25 + 0.675 / 4, about 0.419.
TEST(OptimizeProgress, EachStepMovesTheBarByItsWeightWithinTheFilesShare) {
  struct Case {
    std::string name;
    float current;
    std::size_t files;
    std::size_t done;
    ProgressEvent event;
    float bar;
  };
  // Two limits hold beside the weights: the value does not fall below the current one while files
  // are known, and it stays at 0.99 until the run finishes. Without a file count the bar adds 0.04
  // a time, 0.5 to 0.54, up to 0.95, and this limit can even pull it down from 0.97.
  const std::vector<Case> cases = {
      {"a file starts", 0, 1, 0, ev::FileStarted{"a.pdf", 1, 1}, 0},
      {"pages halfway", 0, 1, 0, ev::Pages{10, 20}, 0.25f},
      {"pages of an unknown total", 0, 1, 0, ev::Pages{10, 0}, 0.15f},
      {"pages past their total", 0, 1, 0, ev::Pages{30, 20}, 0.35f},
      {"objects done", 0, 1, 0, ev::Objects{4, 4}, 0.55f},
      {"objects of an unknown total", 0, 1, 0, ev::Objects{4, 0}, 0.40f},
      {"images halfway, one of four files done", 0, 4, 1, ev::Images{5, 10}, 0.25f + 0.675f / 4},
      {"images of an unknown total", 0, 1, 0, ev::Images{1, 0}, 0.55f},
      {"bytes written of an unknown size", 0, 1, 0, ev::BytesWritten{100, 0}, 0.85f},
      {"all bytes written: capped below 1", 0, 1, 0, ev::BytesWritten{100, 100}, 0.99f},
      {"saving", 0, 1, 0, ev::Status{"Saving output file…"}, 0.92f},
      {"rebuilding", 0, 1, 0, ev::Status{"Rebuilding document structure…"}, 0.78f},
      {"optimizing images", 0, 1, 0, ev::Status{"Optimizing images…"}, 0.55f},
      {"compressing page streams", 0, 1, 0, ev::Status{"Compressing page streams…"}, 0.45f},
      {"removing", 0, 1, 0, ev::Status{"Removing metadata…"}, 0.25f},
      {"the prefixes are case-sensitive", 0, 1, 0, ev::Status{"saving…"}, 0.10f},
      {"any other status", 0, 1, 0, ev::Status{"Loading a.pdf…"}, 0.10f},
      {"the bar never moves back", 0.92f, 1, 0, ev::FileStarted{"b.pdf", 2, 2}, 0.92f},
      {"a file done: its share", 0.3f, 2, 1, ev::FileDone{"a.pdf", 1}, 0.5f},
      {"a file failed: its share", 0.3f, 2, 1, ev::FileFailed{"a.pdf", "bad", 1}, 0.5f},
      {"every file done: still below 1", 0.6f, 2, 2, ev::FileDone{"b.pdf", 2}, 0.99f},
      {"no files: a pulse", 0.5f, 0, 0, ev::Status{"x"}, 0.54f},
      {"no files: the pulse stops at 0.95, also from above", 0.97f, 0, 0, ev::Pages{1, 2}, 0.95f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(optimize_progress_value(c.current, c.files, c.done, c.event), c.bar);
  }
}

TEST(OptimizeProgress, TheSpreadOfOneFileRisesStepByStepOnThePage) {
  OptimizePanel panel = with_rows({row("a.pdf")});
  // The task is dropped, so no batch runs and the events below are the sole source of progress.
  // The Run is still needed, because it records the file count the bar divides by.
  ASSERT_FALSE(optimize_update(panel, pm::Run{}).is_none());
  float last = 0;
  const std::vector<ProgressEvent> events = {ev::FileStarted{"a.pdf", 1, 1}, ev::Pages{10, 20},
                                             ev::Status{"Saving output file…"}, ev::FileStarted{"a.pdf", 1, 1},
                                             ev::BytesWritten{1, 2}};
  // The fourth event restarts the file, which alone would mean 0, and the fifth is worth no more
  // than the 0.92 that saving had reached. Both leave the bar where it is.
  const std::vector<float> bars = {0, 0.25f, 0.92f, 0.92f, 0.92f};
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_TRUE(optimize_update(panel, om::WorkerEvent{events[i]}).is_none());
    EXPECT_FLOAT_EQ(panel.run.progress_value, bars[i]) << i;
    EXPECT_GE(panel.run.progress_value, last);
    last = panel.run.progress_value;
  }
  EXPECT_EQ(panel.run.status_text, "Writing output (1 B of 2 B)…") << "the status line follows the events";
}

// The first case adds up to 10 + 6 = 16 MB before and 5 + 2 = 7 MB after. The saving is 9 / 16 =
// 56.25 percent, shown as 56.
TEST(OptimizeSummary, TheLineAfterEveryFileIsDoneSomeFailedOrNoneWasOptimized) {
  constexpr std::uint64_t mib = 1024 * 1024;
  struct Case {
    std::string name;
    Language language;
    // An outcome lists the output size, the error, the original size and the name. An error marks
    // a failed file, while a missing output size without an error still counts as a success.
    std::vector<OptimizeFileOutcome> outcomes;
    OptimizeOutcomeLine line;
  };
  // Two cases guard the arithmetic: an output larger than its input gives 0 percent and not a
  // negative value, and empty inputs give 0 percent and not a division by zero. The line is an
  // error just when no file succeeded, so a partial failure is not marked as one.
  const std::vector<Case> cases = {
      {"two files done",
       Language::English,
       {{5 * mib, std::nullopt, 10 * mib, "a"}, {2 * mib, std::nullopt, 6 * mib, "b"}},
       {"Done — 2 files optimized, 16.0 MB → 7.0 MB (56% smaller)", false}},
      {"in Spanish",
       Language::Spanish,
       {{5 * mib, std::nullopt, 10 * mib, "a"}, {2 * mib, std::nullopt, 6 * mib, "b"}},
       {"Listo — 2 archivos optimizados, 16.0 MB → 7.0 MB (56% menos)", false}},
      {"an output that grew saves nothing",
       Language::English,
       {{3 * mib, std::nullopt, 2 * mib, "a"}},
       {"Done — 1 files optimized, 2.0 MB → 3.0 MB (0% smaller)", false}},
      {"an unread output size counts 0",
       Language::English,
       {{std::nullopt, std::nullopt, mib, "a"}},
       {"Done — 1 files optimized, 1.0 MB → 0.0 MB (100% smaller)", false}},
      {"empty inputs",
       Language::English,
       {{0, std::nullopt, 0, "a"}},
       {"Done — 1 files optimized, 0.0 MB → 0.0 MB (0% smaller)", false}},
      {"one of three failed",
       Language::English,
       {{1, std::nullopt, 2, "a"}, {std::nullopt, "bad", 2, "b"}, {1, std::nullopt, 2, "c"}},
       {"Completed with errors — 2 of 3 files optimized successfully. See details below.", false}},
      {"all failed: the first failure",
       Language::English,
       {{std::nullopt, "first", 2, "a"}, {std::nullopt, "second", 2, "b"}, {std::nullopt, "third", 2, "c"}},
       {"Failed — no files were optimized. first", true}},
      {"no result at all", Language::Spanish, {}, {"Error — no se optimizó ningún archivo. error desconocido", true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The locale is global state, so it has to be set before the summary is built.
    set_locale(c.language);
    EXPECT_EQ(optimize_summary(c.outcomes), c.line);
  }
  // English is restored because later tests compare English texts.
  set_locale(Language::English);
}

// Results on the page -----------------------------------------------------------------------------

// A page whose run was started by hand (its stream not run), with the outputs its jobs name
// written of known sizes, so that the results can be sent in any order.
class OptimizeResults : public ::testing::Test {
 protected:
  OptimizeResults() {
    // The outputs written below are a tenth of these sizes: 600 of 6000 bytes in total. That gives
    // the "90% smaller" in the summaries, while both totals round to 0.0 MB.
    panel_ = with_rows({row("a.pdf", 1000), row("b.pdf", 2000), row("c.pdf", 3000)}, out_.path().string());
    fixtures::write_file(out_ / "a_optimized.pdf", std::string(100, 'a'));
    fixtures::write_file(out_ / "b_optimized.pdf", std::string(200, 'b'));
    fixtures::write_file(out_ / "c_optimized.pdf", std::string(300, 'c'));
    // The outputs already exist and overwrite is off, yet Run is accepted: the update does not
    // look for existing files.
    EXPECT_FALSE(send(pm::Run{}).is_none());
  }
  toolkit::Task<OptimizeMessage> send(OptimizeMessage message) { return optimize_update(panel_, std::move(message)); }
  // The event as the run's stream hands it over, a done file's output size read from the disk.
  void event(ProgressEvent e) {
    // The jobs come from the started run, so an output's size is read at the path the run was
    // given, whatever the page's folder says by then.
    EXPECT_TRUE(send(worker_event_message(std::move(e), panel_.latest_run.jobs)).is_none());
  }
  // Rows are looked up by name because the tests reorder and remove them. A missing row is
  // reported as a failure, since nullopt alone would look like a file without a result.
  std::optional<std::uint64_t> size_of(const std::string& name) const {
    for (const OptimizeRow& r : panel_.list.rows)
      if (r.info.name == name) return r.optimized_size;
    ADD_FAILURE() << name << " is not in the table";
    return std::nullopt;
  }

  fixtures::TempDir out_;
  OptimizePanel panel_;
};

// After the sort a.pdf stands at index 2, while its job still carries row 0. Using that number
// directly would put the 100 bytes on c.pdf, so the result has to find its row by the file.
TEST_F(OptimizeResults, AReSortDuringTheRunLeavesEverySizeOnItsOwnFile) {
  send(ft::Table{lm::HeaderClicked{2}});
  send(ft::Table{lm::HeaderClicked{2}});  // by name, descending: c b a
  ASSERT_EQ(row_names(panel_), (std::vector<std::string>{"c.pdf", "b.pdf", "a.pdf"}));
  event(ev::FileDone{"a.pdf", 1});
  event(ev::FileDone{"c.pdf", 3});
  EXPECT_EQ(size_of("a.pdf"), 100u);
  EXPECT_EQ(size_of("b.pdf"), std::nullopt);
  EXPECT_EQ(size_of("c.pdf"), 300u);
  // A second sort between two results shows that the row is searched again for each event and not
  // remembered from the first reordering.
  send(ft::Table{lm::HeaderClicked{3}});  // by original size: a b c
  event(ev::FileDone{"b.pdf", 2});
  EXPECT_EQ(size_of("b.pdf"), 200u);
  event(ev::Finished{});
  EXPECT_EQ(panel_.run.status_text, "Done — 3 files optimized, 0.0 MB → 0.0 MB (90% smaller)");
  EXPECT_EQ(panel_.run.progress_value, 1);
  // Finished also drops the run's jobs, so this has to be the last event that needs them.
  EXPECT_TRUE(panel_.latest_run.jobs.empty());
}

TEST_F(OptimizeResults, RemovedRowsAndAnEditedFolderDoNotMisplaceResults) {
  // With a.pdf gone, b.pdf and c.pdf move up to indexes 0 and 1, and the row index 2 in c.pdf's
  // job points past the end of the table.
  panel_.list.selected = 0;
  send(ft::RemoveSelected{});  // a.pdf goes
  send(pm::OutputDirEdited{"/somewhere/else"});
  // The results arrive out of order on purpose. The outcomes below keep the order of arrival, not
  // that of the table or the jobs.
  event(ev::FileDone{"c.pdf", 3});
  event(ev::FileDone{"a.pdf", 1});
  event(ev::FileFailed{"b.pdf", "b failed", 2});
  EXPECT_EQ(row_names(panel_), (std::vector<std::string>{"b.pdf", "c.pdf"}));
  EXPECT_EQ(size_of("c.pdf"), 300u) << "read where the run wrote it";
  EXPECT_EQ(size_of("b.pdf"), std::nullopt);
  EXPECT_EQ(panel_.latest_run.outcomes, (std::vector<OptimizeFileOutcome>{{300, std::nullopt, 3000, "c.pdf"},
                                                                          {100, std::nullopt, 1000, "a.pdf"},
                                                                          {std::nullopt, "b failed", 2000, "b.pdf"}}))
      << "a removed row's result still counts with its own sizes";
  // The removed a.pdf counts as one of the two successes, so the total stays at three files
  // although the table shows two.
  event(ev::Finished{});
  EXPECT_EQ(panel_.run.status_text,
            "Completed with errors — 2 of 3 files optimized successfully. See details below.");
  EXPECT_FALSE(panel_.run.status_is_error);
}

TEST_F(OptimizeResults, EventsOfJobsTheRunDoesNotKnow) {
  // Neither the number 9 nor the name matches, so the event is dropped and adds no outcome that
  // would distort the summary.
  event(ev::FileDone{"x.pdf", 9});
  event(ev::FileFailed{"x.pdf", "no such row", 9});
  EXPECT_TRUE(panel_.latest_run.outcomes.empty()) << "no job and no row of that name";
  // The number 7 is beyond the three jobs, so the name decides. The outcome's original size, 2000,
  // shows that b.pdf was found.
  event(ev::FileFailed{"b.pdf", "matched by name", 7});
  EXPECT_EQ(panel_.latest_run.outcomes,
            (std::vector<OptimizeFileOutcome>{{std::nullopt, "matched by name", 2000, "b.pdf"}}));
  event(ev::FileDone{"a.pdf", 0});  // taken as the first job
  EXPECT_EQ(size_of("a.pdf"), 100u);
}

TEST_F(OptimizeResults, NothingACancelledRunStillSendsChangesThePage) {
  event(ev::FileDone{"a.pdf", 1});
  send(pm::Cancel{});
  EXPECT_EQ(panel_.run.status_text, tr("progress.cancelled"));
  // The copy is taken after the Cancel, so it already holds a.pdf's result. Comparing with it
  // shows that this earlier result stays and nothing is added to it.
  const OptimizePanel after_cancel = panel_;
  // The four late events stand for the ways an event can change the page: the status line, a row's
  // size, a failure and the final summary.
  event(ev::Status{"Saving output file…"});
  event(ev::FileDone{"b.pdf", 2});
  event(ev::FileFailed{"c.pdf", "late", 3});
  event(ev::Finished{});
  EXPECT_EQ(panel_.list, after_cancel.list);
  EXPECT_EQ(panel_.latest_run.outcomes, after_cancel.latest_run.outcomes);
  EXPECT_EQ(panel_.run.status_text, tr("progress.cancelled"));
  EXPECT_FALSE(panel_.run.status_is_error);
  EXPECT_EQ(panel_.run.progress_value, 0);
}

// A new run starts with no result of the run before on any row, so neither the rows that fail this
// time nor those a Cancel leaves undone keep an earlier size and reduction.
TEST_F(OptimizeResults, ANewRunAndACancelLeaveNoEarlierResultOnTheRows) {
  event(ev::FileDone{"a.pdf", 1});
  event(ev::FileDone{"b.pdf", 2});
  event(ev::FileDone{"c.pdf", 3});
  event(ev::Finished{});
  ASSERT_EQ(size_of("c.pdf"), 300u);
  // In a real run the batch releases this flag. Here no stream ran, so the test clears it by hand,
  // as otherwise the second Run would be refused as still busy.
  pdf_core::clear_run_flag(pdf_core::RunFlag(panel_.run.run_flag));

  EXPECT_FALSE(send(pm::Run{}).is_none());
  // The sizes are gone as soon as Run is accepted, before any event of the new run has arrived.
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"}) EXPECT_EQ(size_of(name), std::nullopt) << name;
  event(ev::FileDone{"a.pdf", 1});
  event(ev::FileFailed{"b.pdf", "b failed", 2});
  // At this point one file is done, one has failed and one has not been reached, which are the
  // three states a Cancel can find a row in.
  send(pm::Cancel{});
  EXPECT_EQ(size_of("a.pdf"), 100u) << "written by this run before the Cancel";
  EXPECT_EQ(size_of("b.pdf"), std::nullopt);
  EXPECT_EQ(size_of("c.pdf"), std::nullopt);
  // The reduction is derived from the row's size, so it must be absent wherever the size was
  // cleared.
  for (const OptimizeRow& r : panel_.list.rows)
    EXPECT_EQ(reduction_percent(r.info.size, r.optimized_size).has_value(), r.info.name == "a.pdf") << r.info.name;
}

TEST_F(OptimizeResults, ARunThatGoesOnThroughAResetStillEndsWithItsOwnResults) {
  event(ev::FileDone{"a.pdf", 1});
  // Two settings are moved off their defaults first, so that the checks below prove that the reset
  // put them back.
  panel_.remove_forms = false;
  panel_.image_quality = ImageQuality::Maximum;
  send(ft::ClearSettingsConfirmed{true});
  EXPECT_TRUE(panel_.list.rows.empty());
  EXPECT_EQ(panel_.output_dir, "");
  EXPECT_TRUE(panel_.remove_forms);
  EXPECT_EQ(panel_.image_quality, ImageQuality::Balanced);
  EXPECT_TRUE(panel_.run.running) << "the run goes on";
  // There are no rows left to take a size, but the run kept its own jobs and files, so these
  // results still count towards the summary.
  event(ev::FileDone{"b.pdf", 2});
  event(ev::FileDone{"c.pdf", 3});
  event(ev::Finished{});
  EXPECT_EQ(panel_.run.status_text, "Done — 3 files optimized, 0.0 MB → 0.0 MB (90% smaller)");
  EXPECT_FALSE(panel_.run.running);
}

// The folder is filled in just when it is blank and not in manual mode. The test empties it before
// each step, because a folder filled by an earlier step would otherwise stay.
TEST(OptimizeUpdate, LoadsAndSelectionsFillAnEmptyFolderThatFollowsTheDocuments) {
  OptimizePanel panel = with_rows({}, "");
  panel.loading = true;
  EXPECT_TRUE(
      optimize_update(panel, ft::FilesLoaded<OptimizeRow>{{row("a.pdf", 1, "/first"), row("b.pdf", 1, "/second")}})
          .is_none());
  EXPECT_FALSE(panel.loading);
  EXPECT_EQ(panel.list.selected, 0u) << "the first row is selected";
  EXPECT_EQ(panel.output_dir, "/first");

  panel.output_dir = "";
  EXPECT_TRUE(optimize_update(panel, ft::Table{lm::SelectRow{1}}).is_none());
  EXPECT_EQ(panel.output_dir, "/second") << "the selected file's folder";
  // A single blank counts as empty here. Removing the selected b.pdf leaves a.pdf, and its folder
  // is taken.
  panel.output_dir = " ";
  EXPECT_TRUE(optimize_update(panel, ft::RemoveSelected{}).is_none());
  EXPECT_EQ(panel.output_dir, "/first");

  panel.output_dir = "";
  panel.output_dir_mode = OutputDirectoryMode::Manual;
  EXPECT_TRUE(optimize_update(panel, ft::Table{lm::SelectRow{0}}).is_none());
  EXPECT_EQ(panel.output_dir, "") << "a manual folder is the user's to fill";
}

// The reload finds its row by path and replaces the information. The old result is cleared with
// it, since it belonged to the file as it was read before.
TEST(OptimizeUpdate, ARowReloadedWithItsPasswordLosesItsOldSize) {
  OptimizePanel panel = with_rows({row("a.pdf", 1, "/pdfs", LockState::Locked)});
  panel.list.rows[0].optimized_size = 5;
  pdf_core::FileInfo fresh = panel.list.rows[0].info;
  fresh.lock = LockState::Unlocked;
  EXPECT_TRUE(optimize_update(panel, ft::RowReloaded{{fresh.path, fresh}, "pw"}).is_none());
  EXPECT_EQ(panel.list.rows[0], (OptimizeRow{std::nullopt, fresh}));
}

// The four sections start open, so one toggle closes each. The second OutputDirPicked carries no
// folder and must not erase the one picked before it.
TEST(OptimizeUpdate, TheSectionsAndTheFolder) {
  OptimizePanel panel = with_rows({});
  for (OptimizeMessage m :
       {OptimizeMessage{om::ToggleLosslessSection{}}, OptimizeMessage{om::ToggleImageSection{}},
        OptimizeMessage{om::ToggleContentRemovalSection{}}, OptimizeMessage{pm::ToggleOutputSettings{}},
        OptimizeMessage{pm::OutputDirPicked{fs::path("/picked")}}, OptimizeMessage{pm::OutputDirPicked{}}})
    EXPECT_TRUE(optimize_update(panel, m).is_none());
  EXPECT_FALSE(panel.show_lossless_section || panel.show_image_section || panel.show_content_removal_section ||
               panel.show_output_settings);
  EXPECT_EQ(panel.output_dir, "/picked");
}

TEST(OptimizeTool, TheShellsMessagesAndTheOutputDefaults) {
  EXPECT_EQ(ToolPanel<Tab::Optimize>::add_files(), OptimizeMessage{ft::AddFiles{}});
  // This message goes through the table, unlike the page's own Remove button, which sends
  // ft::RemoveSelected directly. Both have to be handled.
  EXPECT_EQ(ToolPanel<Tab::Optimize>::remove_selected(), OptimizeMessage{ft::Table{lm::RemoveSelected{}}});
  OptimizePanel panel = ToolPanel<Tab::Optimize>::defaults();
  OutputSettings output;
  // Both values differ from the page's defaults, so the checks fail if the output settings are not
  // applied.
  output.output_directory = OutputDirectoryMode::Manual;
  output.overwrite = true;
  output.default_prefix = "unused_";
  ToolPanel<Tab::Optimize>::apply_output_defaults(panel, output);
  EXPECT_EQ(panel.output_dir_mode, OutputDirectoryMode::Manual);
  EXPECT_TRUE(panel.overwrite);
  EXPECT_EQ(panel.list.columns.size(), 8u);
}

// Real runs --------------------------------------------------------------------------------------

class OptimizeRuns : public ::testing::Test {
 protected:
  OptimizeRuns() : loop_(optimize_update) { loop_.panel() = optimize_defaults(); }
  OptimizePanel& panel() { return loop_.panel(); }
  // A failed ASSERT leaves just this helper and not the test that called it, so the tests check
  // the number of rows again before they go on.
  void load(std::vector<fs::path> paths) {
    loop_.dispatch(ft::FilesPicked{std::move(paths)});
    ASSERT_TRUE(loop_.run_until([](const OptimizePanel& p) { return !p.loading; }));
  }
  // The page stops running when it handles Finished, while the flag is released by the batch,
  // possibly a little later. Waiting for both keeps a test from ending with the batch still at
  // work.
  bool ended() {
    return testing::eventually([&] {
      loop_.process();
      return !panel().run.running && !operation_busy(panel().run);
    });
  }
  // A file of text pages and one page drawing a photograph-like JPEG, which the images step
  // recompresses.
  fs::path photo_pdf(const std::string& name) {
    // The text pages around the image allow the page texts of input and output to be compared,
    // while the image gives the run something to shrink.
    fixtures::ImagePdf pdf;
    const int w = 320, h = 240;
    const int image = pdf.add_image(w, h, "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode",
                                    fixtures::make_jpeg(fixtures::pattern_samples(w, h, 3), w, h, 3, 98));
    pdf.add_text_page(name, 1);
    pdf.add_page({image});
    pdf.add_text_page(name, 3);
    return fixtures::write_file(dir_ / (name + ".pdf"), pdf.build());
  }

  fixtures::TempDir dir_;
  fixtures::TempDir out_;
  testing::PageLoop<OptimizePanel, OptimizeMessage> loop_;
};

using Texts = std::vector<std::string>;

TEST_F(OptimizeRuns, TwoFilesAreRewrittenSmallerWithTheirSizesOnTheirRows) {
  const fs::path photo = photo_pdf("photo");
  const fs::path plain = fixtures::write_file(dir_ / "plain.pdf", fixtures::make_pdf({.pages = 3, .label = "plain"}));
  load({plain, photo});
  ASSERT_EQ(panel().list.rows.size(), 2u);
  EXPECT_EQ(panel().output_dir, dir_.path().string());
  // The loaded files have already filled the folder with their own, so it is replaced here. This
  // has to come before Run, which fixes the output paths in its jobs.
  loop_.dispatch(pm::OutputDirEdited{out_.path().string()});
  loop_.dispatch(om::ImageQualitySelected{ImageQuality::Small});
  loop_.dispatch(pm::Run{});
  ASSERT_TRUE(panel().run.running);
  ASSERT_TRUE(ended());
  loop_.process();

  ASSERT_TRUE(panel().run.status_text);
  EXPECT_TRUE(panel().run.status_text->starts_with("Done — 2 files optimized, ")) << *panel().run.status_text;
  EXPECT_FALSE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 1);
  EXPECT_EQ(out_.file_names(), (Texts{"photo_optimized.pdf", "plain_optimized.pdf"}));
  // Each row is checked against the disk: the size it shows, a structure that qpdf accepts, and
  // page texts equal to the input's. A smaller file with lost content would fail here.
  for (const OptimizeRow& r : panel().list.rows) {
    const fs::path output = out_ / (r.info.path.stem().string() + "_optimized.pdf");
    EXPECT_EQ(r.optimized_size, fs::file_size(output)) << r.info.name;
    const fixtures::CheckResult check = fixtures::qpdf_check(output);
    EXPECT_TRUE(check.ok) << check.output;
    EXPECT_EQ(fixtures::page_texts(output), fixtures::page_texts(r.info.path)) << r.info.name;
  }
  const fs::path photo_out = out_ / "photo_optimized.pdf";
  // The size is compared for the photo alone, as that is the file with an image to recompress at
  // the Small quality.
  EXPECT_LT(fs::file_size(photo_out), fs::file_size(photo)) << "the photograph was recompressed";
}

TEST_F(OptimizeRuns, AFileThatCannotBeOptimizedIsListedAndTheOthersStillAre) {
  const fs::path good = fixtures::write_file(dir_ / "good.pdf", fixtures::make_pdf({.pages = 2}));
  const fs::path doomed = fixtures::write_file(dir_ / "doomed.pdf", fixtures::make_pdf({.pages = 2}));
  load({good, doomed});
  ASSERT_EQ(panel().list.rows.size(), 2u);
  // The file has to exist while it is loaded, or it would not become a normal row. Removing it
  // afterwards makes the failure occur inside the batch.
  fs::remove(doomed);  // gone between adding and running
  loop_.dispatch(pm::OutputDirEdited{out_.path().string()});
  loop_.dispatch(pm::Run{});
  ASSERT_TRUE(ended());
  loop_.process();

  EXPECT_EQ(panel().run.status_text,
            "Completed with errors — 1 of 2 files optimized successfully. See details below.");
  ASSERT_EQ(panel().latest_run.outcomes.size(), 2u);
  // The exact list shows that the failed file left no output behind, not even a partial one.
  EXPECT_EQ(out_.file_names(), (Texts{"good_optimized.pdf"}));
  EXPECT_TRUE(fixtures::qpdf_check(out_ / "good_optimized.pdf").ok);
}

}  // namespace
}  // namespace vintrelsheaf
