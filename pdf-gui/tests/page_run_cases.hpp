// The run as every tool page has it, one typed test per behaviour over the pages that have it: Run
// is ignored while the latest run's operation still goes; Cancel shows the cancelled line at once
// and the cancelled run's late messages change nothing; the outcome becomes the page's done line,
// the core's error or the cancelled line; the checks of the pages that need unlocked rows and one
// field, in their order; and the Run button, which answers only where a Run could start and turns
// into Cancel while running.
// The cases, instantiated for each page in page_run_<page>_test.cpp.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "main/translation/translations.hpp"
#include "support/draw_log.hpp"
#include "support/pages.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace pm = panel_message;
using pdf_core::BatchFailure;
using pdf_core::BatchSummary;
using pdf_core::FileInfo;
using pdf_core::InsertSummary;
using pdf_core::LockState;
using testing::file_row;

// The operation of the page's latest run has ended, as its job would let it know.
template <class Panel>
void end_operation(Panel& panel) {
  pdf_core::clear_run_flag(pdf_core::RunFlag(panel.run.run_flag));
}

template <class Page>
class PageRun : public ::testing::Test {};
TYPED_TEST_SUITE_P(PageRun);

TYPED_TEST_P(PageRun, IsIgnoredWhileTheLastRunsOperationStillGoes) {
  using Page = TypeParam;
  typename Page::Panel panel = Page::ready();
  start_run(panel.run);
  cancel_run(panel.run);
  panel.run.status_text = "before";
  EXPECT_TRUE(Page::update(panel, pm::Run{}).is_none());
  EXPECT_FALSE(panel.run.running);
  EXPECT_EQ(panel.run.status_text, "before") << "ignored: not even the status changes";
  EXPECT_FALSE(panel.run.status_is_error);
  EXPECT_FALSE(testing::run_button_answers<Page>(panel));
}

TYPED_TEST_P(PageRun, CancelShowsTheCancelledLineAtOnceAndRunWaitsForTheOperationsEnd) {
  using Page = TypeParam;
  typename Page::Panel panel = Page::ready();
  ASSERT_FALSE(Page::update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(panel.run.running);
  panel.run.progress_value = 0.5f;
  EXPECT_TRUE(Page::update(panel, pm::Cancel{}).is_none());
  EXPECT_FALSE(panel.run.running);
  EXPECT_EQ(panel.run.status_text, tr("progress.cancelled"));
  EXPECT_FALSE(panel.run.status_is_error);
  EXPECT_EQ(panel.run.progress_value, 0);
  EXPECT_TRUE(panel.run.cancel.is_set());
  EXPECT_TRUE(Page::update(panel, pm::Run{}).is_none()) << "refused while the operation has not ended";
  EXPECT_FALSE(testing::run_button_answers<Page>(panel));

  // Once the operation has ended, Run starts a new run with a new token.
  end_operation(panel);
  EXPECT_TRUE(testing::run_button_answers<Page>(panel));
  EXPECT_FALSE(Page::update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(panel.run.running);
  EXPECT_FALSE(panel.run.cancel.is_set());
  EXPECT_FALSE(panel.run.status_text);
  cancel_run(panel.run);
}

// Messages of a cancelled run that were on their way before the Cancel. Its progress changes
// nothing on any page. Its outcome ends the run as it would have without the Cancel on the pages
// that show it (a success names what it wrote, since its output is there; a failure shows its
// error), while Extract and Optimize keep the cancelled line whatever it says; a late cancellation
// keeps the cancelled line everywhere. Run still waits for the operation's end.
TYPED_TEST_P(PageRun, ACancelledRunsLateProgressIsDroppedAndItsLateOutcomeShownWhereThePageShowsIt) {
  using Page = TypeParam;
  using Message = typename Page::Message;
  const auto cancelled = [] {
    typename Page::Panel panel = Page::ready();
    EXPECT_FALSE(Page::update(panel, pm::Run{}).is_none());
    EXPECT_TRUE(Page::update(panel, pm::Cancel{}).is_none());
    return panel;
  };
  const auto expect_cancelled = [](const typename Page::Panel& panel) {
    EXPECT_FALSE(panel.run.running);
    EXPECT_EQ(panel.run.status_text, tr("progress.cancelled"));
    EXPECT_FALSE(panel.run.status_is_error);
    EXPECT_EQ(panel.run.progress_value, 0);
  };
  const std::vector<Message> late = Page::run_messages();
  for (std::size_t i = 0; i < late.size(); ++i) {
    SCOPED_TRACE("late message " + std::to_string(i));
    typename Page::Panel panel = cancelled();
    EXPECT_TRUE(Page::update(panel, late[i]).is_none());
    const bool progress = i == 0;
    if (progress || !Page::shows_late_outcome) {
      expect_cancelled(panel);
    } else {
      const bool success = i == 1;
      EXPECT_FALSE(panel.run.running);
      EXPECT_NE(panel.run.status_text, tr("progress.cancelled"));
      EXPECT_EQ(panel.run.status_is_error, !success);
      EXPECT_EQ(panel.run.progress_value, success ? 1 : 0);
      if (success) {
        EXPECT_EQ(panel.run.status_text, Page::late_done_line);
      }
    }
    EXPECT_TRUE(Page::update(panel, pm::Run{}).is_none()) << "refused while the operation has not ended";
    end_operation(panel);
  }
  if constexpr (requires { typename Page::Result; }) {
    for (const char* text : {"Operation cancelled.", "Operación cancelada."}) {
      set_locale(Language::Spanish);
      typename Page::Panel panel = cancelled();
      EXPECT_TRUE(Page::update(panel, pm::Finished<typename Page::Result>{std::string(text)}).is_none());
      expect_cancelled(panel);
      set_locale(Language::English);
      end_operation(panel);
    }
  }
}

// The outcome of a run: what a case changes before Run and while the run goes on, and the line,
// the error flag and the bar it ends with.
template <class Page>
struct OutcomeCase {
  std::string name;
  Language language;
  pdf_core::Outcome<typename Page::Result> outcome;
  std::string status;
  bool error;
  float bar;
  std::function<void(typename Page::Panel&)> before;  // if anything
  std::function<void(typename Page::Panel&)> during;
};

template <class Page>
std::vector<OutcomeCase<Page>> outcome_cases();

template <>
inline std::vector<OutcomeCase<testing::Merge>> outcome_cases() {
  return {
      {"done", Language::English, 12u, "Done — 3 files merged into 12 pages (output: merged.pdf)", false, 1},
      {"done in Spanish", Language::Spanish, 12u, "Listo — 3 archivos combinados en 12 páginas (salida: merged.pdf)",
       false, 1},
      {"a destination typed with blanks, which the run was given as they stand", Language::English, 7u,
       "Done — 3 files merged into 7 pages (output: merged.pdf\n)", false, 1,
       [](MergePanel& panel) { panel.destination = "  /tmp/out/merged.pdf\n"; }},
      {"what the run was given, whatever the page shows by then", Language::English, 9u,
       "Done — 3 files merged into 9 pages (output: merged.pdf)", false, 1, nullptr,
       [](MergePanel& panel) {
         EXPECT_TRUE(testing::Merge::update(panel, pm::DestinationEdited{"/elsewhere/other.pdf"}).is_none());
         EXPECT_TRUE(testing::Merge::update(panel, ft::ClearFiles{}).is_none());
         EXPECT_TRUE(testing::Merge::update(panel, ft::FilesLoaded<FileInfo>{{file_row("late.pdf")}}).is_none());
       }},
      {"the core's error", Language::English, std::string("output file already exists: /tmp/m.pdf"),
       "output file already exists: /tmp/m.pdf", true, 0},
      {"the core's cancellation", Language::Spanish, std::string("Operation cancelled."), "Operación cancelada.",
       false, 0},
  };
}

template <>
inline std::vector<OutcomeCase<testing::Mix>> outcome_cases() {
  return {
      {"done", Language::English, 10u, "Done — 10 pages interleaved into mixed.pdf", false, 1},
      {"done in Spanish", Language::Spanish, 10u, "Listo — 10 páginas intercaladas en mixed.pdf", false, 1},
      {"a destination typed with blanks", Language::English, 3u, "Done — 3 pages interleaved into mixed.pdf\n", false,
       1, [](MixPanel& panel) { panel.destination = " /tmp/out/mixed.pdf\n"; }},
      {"the core's error", Language::English, std::string("no input files to mix"), "no input files to mix", true, 0},
      {"the core's cancellation", Language::Spanish, std::string("Operation cancelled."), "Operación cancelada.",
       false, 0},
  };
}

// The batch summary counts the files the run was given and names the first failure in input order.
template <>
inline std::vector<OutcomeCase<testing::Rotate>> outcome_cases() {
  const std::vector<BatchFailure> failures = {{"b.pdf", "invalid page range: x", 2},
                                              {"c.pdf", "output file already exists", 3}};
  const auto three_rows = [](RotatePanel& panel) {
    panel.list.rows = {file_row("a.pdf"), file_row("b.pdf"), file_row("c.pdf")};
    panel.output_dir = " /tmp/out ";
  };
  std::vector<OutcomeCase<testing::Rotate>> cases = {
      {"all three", Language::English, BatchSummary{{"/o/R_a.pdf", "/o/R_b.pdf", "/o/R_c.pdf"}, {}},
       "Done — 3 files rotated, saved to  /tmp/out ", false, 1},
      {"all three in Spanish", Language::Spanish, BatchSummary{{"/o/R_a.pdf", "/o/R_b.pdf", "/o/R_c.pdf"}, {}},
       "Listo — 3 archivos rotados, guardados en  /tmp/out ", false, 1},
      {"one of three", Language::English, BatchSummary{{"/o/R_a.pdf"}, failures},
       "Completed with errors — 1 of 3 files rotated. See details below.", false, 1},
      {"one of three in Spanish", Language::Spanish, BatchSummary{{"/o/R_a.pdf"}, failures},
       "Completado con errores — 1 de 3 archivos rotados. Consulta los detalles abajo.", false, 1},
      {"none, two failed", Language::English, BatchSummary{{}, failures},
       "Failed rotating b.pdf: invalid page range: x", true, 1},
      {"none and no failure", Language::English, BatchSummary{}, "Failed — no files were rotated.", true, 1},
      {"the core's error", Language::English, std::string("Failed rotating a.pdf: damaged"),
       "Failed rotating a.pdf: damaged", true, 0},
      {"the core's cancellation", Language::Spanish, std::string("Operation cancelled."), "Operación cancelada.",
       false, 0},
  };
  for (auto& c : cases) c.before = three_rows;
  return cases;
}

template <>
inline std::vector<OutcomeCase<testing::Extract>> outcome_cases() {
  // Rows added while the run goes on were not extracted from.
  const auto late_rows = [](ExtractPanel& panel) {
    EXPECT_TRUE(testing::Extract::update(panel, ft::FilesLoaded<FileInfo>{{file_row("late.pdf")}}).is_none());
  };
  std::vector<OutcomeCase<testing::Extract>> cases = {
      {"done", Language::English, std::uint64_t{6}, "Done — extracted pages from 3 files, 6 output files written",
       false, 1},
      {"done in Spanish", Language::Spanish, std::uint64_t{3},
       "Listo — páginas extraídas de 3 archivos, 3 archivos de salida escritos", false, 1},
      {"the first failure", Language::English, std::string("Failed extracting from b.pdf: file not found"),
       "Failed extracting from b.pdf: file not found", true, 0},
      {"the core's cancellation", Language::Spanish, std::string("Operation cancelled."), "Operación cancelada.",
       false, 0},
  };
  for (auto& c : cases) c.during = late_rows;
  return cases;
}

template <>
inline std::vector<OutcomeCase<testing::Split>> outcome_cases() {
  // The folder typed while the run goes on is not the one it writes into.
  const auto folders = [](SplitPanel& panel) { panel.output_dir = "  /tmp/out "; };
  const auto elsewhere = [](SplitPanel& panel) {
    EXPECT_TRUE(testing::Split::update(panel, pm::OutputDirEdited{"/elsewhere"}).is_none());
  };
  std::vector<OutcomeCase<testing::Split>> cases = {
      {"done", Language::English, std::uint64_t{4}, "Done — split into 4 files in   /tmp/out ", false, 1},
      {"done in Spanish", Language::Spanish, std::uint64_t{12}, "Listo — dividido en 12 archivos en   /tmp/out ",
       false, 1},
      {"the core's error", Language::English, std::string("output file already exists: /tmp/out/p_1.pdf"),
       "output file already exists: /tmp/out/p_1.pdf", true, 0},
      {"the core's cancellation", Language::Spanish, std::string("Operation cancelled."), "Operación cancelada.",
       false, 0},
  };
  for (auto& c : cases) {
    c.before = folders;
    c.during = elsewhere;
  }
  return cases;
}

template <>
inline std::vector<OutcomeCase<testing::Insert>> outcome_cases() {
  return {
      {"done", Language::English, InsertSummary{.count = 2, .pages = 16, .points = 5},
       "Done — inserted 2 pages at 5 points, output is 16 pages", false, 1},
      {"done in Spanish", Language::Spanish, InsertSummary{.count = 1, .pages = 3, .points = 0},
       "Listo — se insertaron 1 páginas en 0 puntos; el resultado tiene 3 páginas", false, 1},
      {"the core's error", Language::English, std::string("no insert pages resolved from insert_pages"),
       "no insert pages resolved from insert_pages", true, 0},
      {"the core's cancellation", Language::English, std::string("Operation cancelled."), "Operation cancelled.",
       false, 0},
  };
}

template <class Page>
class PageOutcome : public ::testing::Test {
 protected:
  void TearDown() override { set_locale(Language::English); }
};
TYPED_TEST_SUITE_P(PageOutcome);

TYPED_TEST_P(PageOutcome, BecomesTheDoneLineTheErrorOrTheCancelledLine) {
  using Page = TypeParam;
  for (const OutcomeCase<Page>& c : outcome_cases<Page>()) {
    SCOPED_TRACE(c.name);
    set_locale(c.language);
    typename Page::Panel panel = Page::ready();
    if (c.before) c.before(panel);
    // The run's task is not started: its messages are sent by hand.
    ASSERT_FALSE(Page::update(panel, pm::Run{}).is_none());
    if (c.during) c.during(panel);
    EXPECT_TRUE(
        Page::update(panel, pm::Progress{pdf_core::ProgressEvent{pdf_core::event::Status{"Working…"}}}).is_none());
    EXPECT_EQ(panel.run.status_text, "Working…");
    EXPECT_TRUE(panel.run.running);
    EXPECT_TRUE(Page::update(panel, pm::Finished<typename Page::Result>{c.outcome}).is_none());
    EXPECT_FALSE(panel.run.running);
    EXPECT_EQ(panel.run.status_text, c.status);
    EXPECT_EQ(panel.run.status_is_error, c.error);
    EXPECT_EQ(panel.run.progress_value, c.bar);
    end_operation(panel);
  }
}

// The pages whose Run needs unlocked rows and one field (the destination or the output folder).
struct MergeChecks : testing::Merge {
  static constexpr const char* blank_key = "merge.select_destination";
  static constexpr const char* valid = "/tmp/out.pdf";
  static Panel with_row(LockState lock) {
    Panel panel = merge_columns();
    panel.list.rows = {file_row("a.pdf", 1000, 4, 0, lock)};
    return panel;
  }
  static std::string& required(Panel& panel) { return panel.destination; }
};

struct MixChecks : testing::Mix {
  static constexpr const char* blank_key = "common.select_destination";
  static constexpr const char* valid = "/tmp/out.pdf";
  static Panel with_row(LockState lock) {
    Panel panel = mix_columns();
    panel.list.rows = {pdf_core::MixInput{file_row("a.pdf", 1000, 4, 0, lock), 1, false}};
    return panel;
  }
  static std::string& required(Panel& panel) { return panel.destination; }
};

struct RotateChecks : testing::Rotate {
  static constexpr const char* blank_key = "rotate.select_output";
  static constexpr const char* valid = "/tmp/out";
  static Panel with_row(LockState lock) {
    Panel panel = rotate_columns();
    panel.list.rows = {file_row("a.pdf", 1000, 4, 0, lock)};
    return panel;
  }
  static std::string& required(Panel& panel) { return panel.output_dir; }
};

template <class Page>
class PageRunChecks : public ::testing::Test {};
TYPED_TEST_SUITE_P(PageRunChecks);

TYPED_TEST_P(PageRunChecks, ThePasswordsFirstThenTheRequiredFieldAndNothingWhileTheLastOperationGoes) {
  using Page = TypeParam;
  const std::string valid = Page::valid;
  struct Case {
    std::string name;
    LockState lock;
    bool password_stored;
    std::string required;
    bool busy;
    std::optional<std::string> status;  // the refusal's key, or none when a run starts
  };
  const std::vector<Case> cases = {
      {"a locked row and a blank field", LockState::Locked, false, "", false, "common.enter_passwords"},
      {"a field of blanks only", LockState::Unencrypted, false, " \t\u3000\u00a0", false, Page::blank_key},
      {"a locked row whose password is stored", LockState::Locked, true, valid, false, std::nullopt},
      {"a field with blanks around it", LockState::Unlocked, false, "  " + valid + "  ", false, std::nullopt},
      {"the last run's operation still going", LockState::Locked, false, "", true, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    typename Page::Panel panel = Page::with_row(c.lock);
    if (c.password_stored) store_password(panel.passwords, row_file(panel.list.rows[0]).path, "pw");
    Page::required(panel) = c.required;
    if (c.busy) {
      start_run(panel.run);
      cancel_run(panel.run);
      panel.run.status_text = "before";
    }
    auto task = Page::update(panel, pm::Run{});
    if (!c.status) {
      EXPECT_FALSE(task.is_none());
      EXPECT_TRUE(panel.run.running);
      EXPECT_TRUE(operation_busy(panel.run));
      EXPECT_FALSE(panel.run.status_text);
      EXPECT_FALSE(panel.run.status_is_error);
      cancel_run(panel.run);
      continue;
    }
    EXPECT_TRUE(task.is_none());
    EXPECT_FALSE(panel.run.running);
    if (c.busy) {
      EXPECT_EQ(panel.run.status_text, "before") << "ignored: not even the status changes";
      EXPECT_FALSE(panel.run.status_is_error);
    } else {
      EXPECT_EQ(panel.run.status_text, tr(*c.status));
      EXPECT_TRUE(panel.run.status_is_error);
    }
  }
}

// The field the Run button waits for: the destination of the pages that write one file, else the
// output folder.
template <class Panel>
std::string& run_field(Panel& panel) {
  if constexpr (requires { panel.destination; }) return panel.destination;
  else return panel.output_dir;
}

TYPED_TEST_P(PageRun, TheButtonAnswersWithItsFieldSetNoOperationGoingAndNoLoadAndCancelAlways) {
  using Page = TypeParam;
  using Message = typename Page::Message;
  using Panel = typename Page::Panel;
  // Loading pages wait for their loads; a page that holds nothing but the field may run, and then
  // tells what is missing, except Optimize, which wants rows first.
  constexpr bool loads = requires(Panel panel) { panel.loading; };
  constexpr bool runs_bare = !std::is_same_v<Page, testing::Optimize>;
  struct Case {
    std::string name;
    bool bare = false;  // nothing but the field
    std::string field = "/tmp/out";
    bool loading = false;
    bool busy = false;
    bool running = false;
    std::string label = "Run";
    std::vector<Message> sent;
  };
  std::vector<Case> cases = {
      {"ready", false, "/tmp/out", false, false, false, "Run", {pm::Run{}}},
      {"nothing but the field", true, "/tmp/out", false, false, false, "Run", {}},
      {"a field of blanks", false, " \t", false, false, false, "Run", {}},
      {"a cancelled run's operation still going", false, "/tmp/out", false, true, false, "Run", {}},
      {"running", false, "", false, true, true, "Cancel", {pm::Cancel{}}},
  };
  if (runs_bare) cases[1].sent = {pm::Run{}};
  if (loads) cases.push_back({"files still loading", false, "/tmp/out", true, false, false, "Run", {}});
  // Tall enough to show the whole page, its run row among it.
  testing::Screen<Message> screen{{1300, 1400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Panel panel = c.bare ? Page::defaults() : Page::ready();
    run_field(panel) = c.field;
    if constexpr (loads) panel.loading = c.loading;
    if (c.busy) start_run(panel.run);
    panel.run.running = c.running;
    screen.view(Page::view(panel));
    const testing::DrawLog log = testing::record(screen);
    const testing::DrawnText* label = log.text(c.label);
    ASSERT_TRUE(label) << c.label;
    EXPECT_EQ(screen.click({label->position.x + 3, label->position.y + label->size * 0.6f}), c.sent);
  }
}

REGISTER_TYPED_TEST_SUITE_P(PageRun, IsIgnoredWhileTheLastRunsOperationStillGoes,
                            CancelShowsTheCancelledLineAtOnceAndRunWaitsForTheOperationsEnd,
                            ACancelledRunsLateProgressIsDroppedAndItsLateOutcomeShownWhereThePageShowsIt,
                            TheButtonAnswersWithItsFieldSetNoOperationGoingAndNoLoadAndCancelAlways);
REGISTER_TYPED_TEST_SUITE_P(PageOutcome, BecomesTheDoneLineTheErrorOrTheCancelledLine);
REGISTER_TYPED_TEST_SUITE_P(PageRunChecks, ThePasswordsFirstThenTheRequiredFieldAndNothingWhileTheLastOperationGoes);

}  // namespace
}  // namespace vintrelsheaf
