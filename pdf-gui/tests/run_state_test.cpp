// The running state a page embeds: starting, cancelling, recognising a cancelled outcome in either
// language, ending a run, and ignoring what a cancelled run still sends.
#include "widgets/run_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

class RunStateTest : public ::testing::Test {
 protected:
  void TearDown() override { set_locale(Language::English); }
};

// The run flag as the job body's guard holds it; clearing it ends the "operation" of a test.
pdf_core::RunFlag job_reference(const RunState& run) { return run.run_flag; }

TEST_F(RunStateTest, DefaultStateIsIdleWithAFreshToken) {
  const RunState run;
  EXPECT_FALSE(run.running);
  EXPECT_FALSE(run.run_flag);
  EXPECT_TRUE(run.cancel);
  EXPECT_FALSE(run.cancel.is_set());
  EXPECT_EQ(run.progress_value, 0.0f);
  EXPECT_FALSE(run.status_text);
  EXPECT_FALSE(run.status_is_error);
  EXPECT_FALSE(operation_busy(run));
  EXPECT_FALSE(counts_as_running(run));
  EXPECT_FALSE(ignores_run_messages(run));
}

TEST_F(RunStateTest, CancellationIsRecognisedByExactTextInTheCurrentLanguageOrTheCoresText) {
  struct Case {
    Language language;
    std::string text;
    bool cancelled;
  };
  const Case cases[] = {
      {Language::English, "Operation cancelled.", true},
      {Language::Spanish, "Operation cancelled.", true},  // the core's text, whatever the language
      {Language::Spanish, "Operación cancelada.", true},
      {Language::English, "Operación cancelada.", false},  // not the current language's text
      {Language::Spanish, "Operation cancelled. ", false},
      {Language::English, "operation cancelled.", false},
      {Language::English, "Operation cancelled", false},
      {Language::English, "", false},
      {Language::English, "no input files to merge", false},
  };
  for (const Case& c : cases) {
    set_locale(c.language);
    EXPECT_EQ(is_cancellation(c.text), c.cancelled) << "'" << c.text << "' in " << current_locale();
  }
  set_locale(Language::Spanish);
  EXPECT_EQ(cancelled_text(), "Operación cancelada.");
}

TEST_F(RunStateTest, StartShowsAFreshRunEvenAfterAnError) {
  RunState run;
  run.status_text = "no input files to merge";
  run.status_is_error = true;
  run.progress_value = 0.7f;
  const pdf_core::CancelToken old_token = run.cancel;

  start_run(run);
  EXPECT_TRUE(run.running);
  EXPECT_TRUE(run.run_flag.is_set());
  EXPECT_EQ(run.run_flag.use_count(), 1);
  EXPECT_FALSE(run.cancel.same_as(old_token));
  EXPECT_FALSE(run.cancel.is_set());
  EXPECT_EQ(run.progress_value, 0.0f);
  EXPECT_FALSE(run.status_text);
  EXPECT_FALSE(run.status_is_error);
  EXPECT_TRUE(operation_busy(run));
}

TEST_F(RunStateTest, CancelShowsTheCancelledLineAtOnceWhileTheOperationStillRuns) {
  RunState run;
  start_run(run);
  pdf_core::RunFlag job = job_reference(run);
  run.progress_value = 0.6f;
  run.status_text = "Processing pages (3 of 5)…";
  const std::uint64_t wakes = run.waker->wakes();

  cancel_run(run);
  EXPECT_TRUE(run.cancel.is_set());
  EXPECT_GT(run.waker->wakes(), wakes) << "the stream is woken to let go";
  EXPECT_FALSE(run.running);
  EXPECT_EQ(run.progress_value, 0.0f);
  EXPECT_EQ(run.status_text, "Operation cancelled.");
  EXPECT_FALSE(run.status_is_error);
  // A Run now must be ignored: the old operation has not ended, although no run is shown.
  EXPECT_TRUE(operation_busy(run));
  EXPECT_TRUE(counts_as_running(run));

  cancel_run(run);  // twice is the same as once
  EXPECT_TRUE(run.cancel.is_set());
  EXPECT_FALSE(run.running);
  EXPECT_EQ(run.status_text, "Operation cancelled.");

  pdf_core::clear_run_flag(std::move(job));
  EXPECT_FALSE(operation_busy(run));
  EXPECT_FALSE(counts_as_running(run));
  start_run(run);
  EXPECT_FALSE(run.cancel.is_set()) << "a new run gets a new token";
  EXPECT_FALSE(ignores_run_messages(run));
}

TEST_F(RunStateTest, ExitCancelsOnlyPagesThatCountAsRunning) {
  RunState idle;
  cancel_if_running(idle);
  EXPECT_FALSE(idle.cancel.is_set());
  EXPECT_FALSE(idle.status_text);

  RunState ended;  // the thread ended, its Finished not handled yet
  start_run(ended);
  pdf_core::clear_run_flag(job_reference(ended));
  cancel_if_running(ended);
  EXPECT_TRUE(ended.cancel.is_set());

  RunState pending;  // cancelled, thread still busy: cancelling again changes nothing shown
  start_run(pending);
  pdf_core::RunFlag job = job_reference(pending);
  cancel_run(pending);
  cancel_if_running(pending);
  EXPECT_EQ(pending.status_text, "Operation cancelled.");
  pdf_core::clear_run_flag(std::move(job));
}

TEST_F(RunStateTest, EndingARunShowsTheResultTheErrorOrTheCancellation) {
  struct Case {
    const char* label;
    bool error;
    std::string text;
    float bar;
    std::string status;
    bool is_error;
  };
  const Case cases[] = {
      {"summary", false, "Done — 2 files merged into 7 pages", 1.0f, "Done — 2 files merged into 7 pages", false},
      {"error", true, "output file already exists: /tmp/x.pdf", 0.0f, "output file already exists: /tmp/x.pdf", true},
      {"core cancellation", true, "Operation cancelled.", 0.0f, "Operation cancelled.", false},
  };
  for (const Case& c : cases) {
    RunState run;
    start_run(run);
    run.progress_value = 0.5f;
    if (c.error) {
      end_run_with_error(run, c.text);
    } else {
      end_run_with_result(run, c.text);
    }
    EXPECT_FALSE(run.running) << c.label;
    EXPECT_EQ(run.progress_value, c.bar) << c.label;
    EXPECT_EQ(run.status_text, c.status) << c.label;
    EXPECT_EQ(run.status_is_error, c.is_error) << c.label;
  }
}

// A cancelled run is told apart, so that its late progress can be dropped; its late outcome is
// the page's to show or drop (a page that shows it ends the run with it).
TEST_F(RunStateTest, ACancelledRunIsToldApartAndItsLateCancellationKeepsTheCancelledLine) {
  set_locale(Language::Spanish);
  RunState run;
  start_run(run);
  EXPECT_FALSE(ignores_run_messages(run));
  cancel_run(run);
  EXPECT_TRUE(ignores_run_messages(run));
  end_run_with_error(run, "Operation cancelled.");
  EXPECT_FALSE(run.running);
  EXPECT_EQ(run.progress_value, 0.0f);
  EXPECT_EQ(run.status_text, "Operación cancelada.");
  EXPECT_FALSE(run.status_is_error);
  end_run_with_result(run, "Listo");
  EXPECT_EQ(run.status_text, "Listo");
  EXPECT_EQ(run.progress_value, 1.0f);
  EXPECT_TRUE(ignores_run_messages(run)) << "until the next run";
}

}  // namespace
}  // namespace vintrelsheaf
