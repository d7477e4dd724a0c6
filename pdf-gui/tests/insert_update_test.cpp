// The Insert page's update: where drops go, Clear, answers that belong to one input only, the Run
// checks in their order, the record handed to the core, the outcome lines, one file chosen as both
// inputs asked for its password once, and real runs of generated files through the operation
// stream (n larger than the base, one file as both inputs).
#include "panels/insert/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "panels/panel_view.hpp"
#include "split_fixtures.hpp"
#include "support/answers.hpp"
#include "support/page_loops.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace im = input_message;
namespace ins = insert_message;
namespace pm = panel_message;
using pdf_core::InsertSummary;
using pdf_core::LockState;

// Calls insert_update directly on a panel, with no message loop, so a test decides when the answer
// of a load arrives. update applies one message and returns the task it started, if it started
// one; settle also takes such a task through to its answers.
class InsertInputs : public ::testing::Test {
 protected:
  // The returned count lets the password test tell a lone password trial (1) from a trial followed
  // by a second read of the other input (2).
  std::size_t settle(toolkit::Task<InsertMessage> task) {
    return testing::settle(insert_update, panel_, std::move(task));
  }
  toolkit::Task<InsertMessage> update(InsertMessage message) { return insert_update(panel_, std::move(message)); }

  fixtures::TempDir dir_;
  InsertPanel panel_ = insert_defaults();
};

TEST_F(InsertInputs, TheFirstDropFillsTheBaseAndEveryLaterOneTheInsertFile) {
  const fs::path a = fixtures::labelled_pdf(dir_.path(), "a.pdf", 2, "A");
  const fs::path b = fixtures::labelled_pdf(dir_.path(), "b.Pdf", 3, "B");
  const fs::path c = fixtures::labelled_pdf(dir_.path(), "c.pdf", 4, "C");
  const fs::path text = fixtures::write_file(dir_ / "c.txt", "text");

  EXPECT_TRUE(update(im::FileHovered{true}).is_none());
  EXPECT_TRUE(panel_.drop_hover);
  // Leaves white space in the base field, so that the next drop shows whether the field is tested
  // for being empty after trimming.
  EXPECT_TRUE(update(ins::BaseEdited{" \t"}).is_none());
  settle(update(im::FileDropped{a}));
  EXPECT_FALSE(panel_.drop_hover);
  EXPECT_EQ(panel_.base.path, a.string()) << "a base of blanks counts as empty";
  // The extension ".Pdf" is accepted like ".pdf", and with the base filled the file goes to the
  // insert field.
  settle(update(im::FileDropped{b}));
  settle(update(im::FileDropped{c}));
  // A file without a PDF extension starts no load and replaces neither path, though the drop
  // itself is handled.
  EXPECT_TRUE(update(im::FileDropped{text}).is_none());
  EXPECT_EQ(panel_.base.path, a.string());
  EXPECT_EQ(panel_.base.summary, "Pages: 2, PDF Version: 1.7");
  EXPECT_EQ(panel_.insert.path, c.string()) << "a third drop replaces the insert file";
  EXPECT_EQ(panel_.insert.summary, "Pages: 4, PDF Version: 1.7");

  EXPECT_TRUE(update(im::ClearInput{}).is_none());
  // The expected input takes over the panel's own load_request, so the comparison asks for
  // defaults in the other fields and leaves the number open. That number is what tells a late
  // answer from a current one, so it is no part of what Clear has to reset.
  EXPECT_EQ(panel_.base, (SingleInput{.load_request = panel_.base.load_request}));
  EXPECT_EQ(panel_.insert.path, c.string()) << "Clear leaves the insert file";
  EXPECT_EQ(panel_.insert.summary, "Pages: 4, PDF Version: 1.7");
}

TEST_F(InsertInputs, AnAnswerChangesOnlyItsOwnInputEvenWithAnEqualRequestNumber) {
  const fs::path base = fixtures::labelled_pdf(dir_.path(), "base.pdf", 6, "B");
  const fs::path insert = fixtures::labelled_pdf(dir_.path(), "insert.pdf", 1, "I");
  // Both loads are started before either answer is delivered, and the answers then arrive in the
  // opposite order.
  const InsertMessage base_answer = testing::answer_of(update(ins::BasePicked{base}));
  const InsertMessage insert_answer = testing::answer_of(update(ins::InsertPicked{insert}));
  // Each input counts its own loads, so the numbers coincide here. Without this precondition the
  // test could pass by comparing numbers alone, and would not show that an answer also names its
  // input.
  ASSERT_EQ(panel_.base.load_request, panel_.insert.load_request);
  EXPECT_TRUE(update(insert_answer).is_none());
  EXPECT_EQ(panel_.base.summary, tr("common.loading"));
  EXPECT_EQ(panel_.insert.summary, "Pages: 1, PDF Version: 1.7");
  EXPECT_TRUE(update(base_answer).is_none());
  EXPECT_EQ(panel_.base.summary, "Pages: 6, PDF Version: 1.7");
  EXPECT_EQ(panel_.insert.path, insert.string());

  // A typed edit of the insert field overtakes its own load only.
  const InsertMessage late = testing::answer_of(update(ins::InsertPicked{base}));
  // The text is no PDF path, so no new load starts, yet the edit must still make the pending one
  // outdated. The late answer describes the 6-page base file; if it were taken, the insert summary
  // would show 6 pages instead of staying empty.
  EXPECT_TRUE(update(ins::InsertEdited{"not a pdf"}).is_none());
  EXPECT_TRUE(update(late).is_none());
  EXPECT_EQ(panel_.insert.summary, "");
  EXPECT_EQ(panel_.base.summary, "Pages: 6, PDF Version: 1.7");
}

TEST_F(InsertInputs, AFileThatCannotBeReadShowsWhyAndEmptiesOnlyItsSummary) {
  const fs::path base = fixtures::labelled_pdf(dir_.path(), "base.pdf", 2, "B");
  const fs::path damaged = fixtures::write_file(dir_ / "damaged.pdf", fixtures::damaged_pdf());
  settle(update(ins::BasePicked{base}));
  // The path is typed with a leading blank and still leads to a read of the file, whose failure
  // goes to the page's status line while the base keeps its summary.
  settle(update(ins::InsertEdited{" " + damaged.string()}));
  EXPECT_EQ(panel_.insert.summary, "");
  EXPECT_EQ(panel_.base.summary, "Pages: 2, PDF Version: 1.7");
  // Stops the test when there is no status text, because the next line dereferences it.
  ASSERT_TRUE(panel_.run.status_text);
  EXPECT_TRUE(panel_.run.status_text->starts_with("Failed to read PDF: ")) << *panel_.run.status_text;
  EXPECT_TRUE(panel_.run.status_is_error);
}

TEST_F(InsertInputs, OneLockedFileChosenAsBothInputsIsAskedForItsPasswordOnce) {
  const fs::path locked = fixtures::locked_pdf(dir_.path(), "locked.pdf", 3, "L");
  settle(update(ins::BasePicked{locked}));
  settle(update(ins::InsertEdited{locked.string()}));
  // Choosing a locked file only marks the input as locked; no prompt is opened until
  // OpenPasswordPrompt arrives.
  EXPECT_EQ(panel_.base.lock, LockState::Locked);
  EXPECT_EQ(panel_.insert.lock, LockState::Locked);

  EXPECT_TRUE(update(ins::OpenPasswordPrompt{InsertFile::Insert}).is_none());
  EXPECT_TRUE(update(im::PasswordEdited{"nope"}).is_none());
  // One answer only: a wrong password unlocks nothing, so the base is not read again, and the
  // prompt stays open on the same input with its error.
  EXPECT_EQ(settle(update(im::SubmitPassword{})), 1u);
  EXPECT_EQ(panel_.prompt.error, tr("password.incorrect"));
  EXPECT_TRUE(panel_.prompt.targets(InsertFile::Insert));

  EXPECT_TRUE(update(im::PasswordEdited{fixtures::locked_password}).is_none());
  EXPECT_EQ(settle(update(im::SubmitPassword{})), 2u) << "the trial, then the other input read again";
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_EQ(panel_.insert.lock, LockState::Unlocked);
  EXPECT_EQ(panel_.base.lock, LockState::Unlocked);
  EXPECT_EQ(panel_.base.summary, "Pages: 3, PDF Version: 1.7");
  // The same file in both inputs needs a single stored password, which is why the second read of
  // the base succeeds without another prompt.
  EXPECT_EQ(panel_.passwords.size(), 1u);
}

TEST_F(InsertInputs, APasswordForOneFileLeavesAnotherLockedFileLocked) {
  const fs::path base = fixtures::locked_pdf(dir_.path(), "base.pdf", 3, "B");
  // This file is encrypted with passwords of its own, so the one typed for the base cannot open
  // it.
  const fs::path other = fixtures::write_file(
      dir_ / "other.pdf",
      fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 2}), fixtures::Cipher::Aes128, "other", "o"));
  settle(update(ins::BasePicked{base}));
  settle(update(ins::InsertPicked{other}));
  update(ins::OpenPasswordPrompt{InsertFile::Base});
  update(im::PasswordEdited{fixtures::locked_password});
  settle(update(im::SubmitPassword{}));
  EXPECT_EQ(panel_.base.lock, LockState::Unlocked);
  EXPECT_EQ(panel_.insert.lock, LockState::Locked);
  // One input still locked is enough to refuse the run: no task is started and the status line
  // asks for passwords.
  EXPECT_TRUE(update(pm::Run{}).is_none());
  EXPECT_EQ(panel_.run.status_text, tr("common.enter_passwords"));
}

// The "enter passwords" line of a refused Run stays while an input is locked and goes when the
// last one is unlocked; the refusal empties the bar an earlier run filled.
TEST_F(InsertInputs, APasswordsLineGoesOnceNoInputIsLocked) {
  const fs::path base = fixtures::locked_pdf(dir_.path(), "base.pdf", 3, "B");
  const fs::path other = fixtures::locked_pdf(dir_.path(), "other.pdf", 2, "O");
  settle(update(ins::BasePicked{base}));
  settle(update(ins::InsertPicked{other}));
  // Set by hand to look like the full bar of a finished run, so that the refusal has something to
  // reset.
  panel_.run.progress_value = 1;
  EXPECT_TRUE(update(pm::Run{}).is_none());
  EXPECT_EQ(panel_.run.status_text, tr("common.enter_passwords"));
  EXPECT_EQ(panel_.run.progress_value, 0);
  // On the second pass the base is already unlocked, so the check at the top shows that the line
  // outlives the first password. Both files share that password, and still each is asked for
  // separately.
  for (const InsertFile file : {InsertFile::Base, InsertFile::Insert}) {
    EXPECT_EQ(panel_.run.status_text, tr("common.enter_passwords")) << "an input is still locked";
    update(ins::OpenPasswordPrompt{file});
    update(im::PasswordEdited{fixtures::locked_password});
    settle(update(im::SubmitPassword{}));
  }
  EXPECT_EQ(panel_.insert.lock, LockState::Unlocked);
  EXPECT_FALSE(panel_.run.status_text);
  EXPECT_FALSE(panel_.run.status_is_error);
}

// The second case leaves the paths, the pages, the interval and the destination empty as well as
// both files locked, and still expects the password line, so the lock check comes before the
// others. The remaining cases spoil one field each and pin the text that belongs to it.
TEST(InsertUpdate, RunChecksInTheirOrder) {
  struct Case {
    std::string name;
    std::function<void(InsertPanel&)> change;  // from a page whose Run starts
    // Translation key of the expected message, or empty when the run should start.
    std::optional<std::string> refusal;
  };
  const std::vector<Case> cases = {
      {"every check passes", [](InsertPanel&) {}, std::nullopt},
      {"both files locked, everything else empty",
       [](InsertPanel& p) {
         p = insert_defaults();
         // The defaults carry an interval of "1", so it has to be emptied separately.
         p.repeat_interval = "";
         p.base.lock = LockState::Locked;
         p.insert.lock = LockState::Locked;
       },
       "common.enter_passwords"},
      {"an unlocked insert file", [](InsertPanel& p) { p.insert.lock = LockState::Unlocked; }, std::nullopt},
      {"a base of blanks", [](InsertPanel& p) { p.base.path = "  "; }, "insert.select_base"},
      {"no insert file", [](InsertPanel& p) { p.insert.path = ""; }, "insert.select_insert"},
      {"no pages to repeat", [](InsertPanel& p) { p.repeat_pages = "\t"; }, "insert.enter_repeat_pages"},
      {"an interval that is a word", [](InsertPanel& p) { p.repeat_interval = "two"; },
       "insert.enter_repeat_interval"},
      {"an interval of 0", [](InsertPanel& p) { p.repeat_interval = " 0 "; }, "insert.repeat_interval_positive"},
      {"no destination", [](InsertPanel& p) { p.destination = " "; }, "insert.select_destination"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh panel for each case keeps one change from reaching the next. The interval stays at
    // its default, which passes its check.
    InsertPanel panel = insert_defaults();
    panel.base.path = "/tmp/base.pdf";
    panel.insert.path = "/tmp/insert.pdf";
    panel.repeat_pages = "1";
    panel.destination = "/tmp/out.pdf";
    c.change(panel);
    // insert_run_refusal is asked before the Run message, so the check alone and the update have
    // to agree: a refusal gives its text, no task and an error status, and a start gives a task
    // and the running state.
    EXPECT_EQ(insert_run_refusal(panel), c.refusal ? std::optional(tr(*c.refusal)) : std::nullopt);
    const toolkit::Task<InsertMessage> task = insert_update(panel, pm::Run{});
    EXPECT_EQ(task.is_none(), c.refusal.has_value());
    EXPECT_EQ(panel.run.running, !c.refusal);
    EXPECT_EQ(panel.run.status_is_error, c.refusal.has_value());
    if (c.refusal) {
      EXPECT_EQ(panel.run.status_text, tr(*c.refusal));
    }
  }
}

TEST(InsertUpdate, TheRunHandsTheTrimmedTextsToTheCore) {
  InsertPanel panel = insert_defaults();
  panel.base.path = " /tmp/base.pdf ";
  panel.insert.path = "\t/tmp/insert.pdf";
  // Only the ends are trimmed: the blank after the comma here and the one in "out dir" below must
  // survive. The interval " +4" is read as the number 4, its sign included.
  panel.repeat_pages = " 2-3, 5 \n";
  panel.repeat_interval = " +4";
  panel.destination = "  /tmp/out dir/result.pdf  ";
  panel.overwrite = true;
  panel.compression = pdf_core::Compression::Neutral;
  panel.pdf_version = pdf_core::PdfVersion::V1_4;
  // Stored under the path without the blanks that the base field has around it, the form in which
  // the path reaches the options.
  store_password(panel.passwords, "/tmp/base.pdf", "pw");
  // Starts the run state before the options are built, so that they are tied to the cancel signal
  // of this run.
  start_run(panel.run);
  const pdf_core::InsertOptions options = insert_options(panel);
  EXPECT_EQ(options.base, fs::path("/tmp/base.pdf"));
  EXPECT_EQ(options.insert, fs::path("/tmp/insert.pdf"));
  EXPECT_EQ(options.insert_pages, "2-3, 5");
  EXPECT_EQ(options.output, fs::path("/tmp/out dir/result.pdf"));
  EXPECT_EQ(options.repeat_every_n, 4u);
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.overwrite);
  EXPECT_EQ(options.compression, pdf_core::Compression::Neutral);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V1_4);
  // insert_options leaves the progress callback empty; code that wants progress has to add one
  // itself.
  EXPECT_FALSE(options.progress);
  // The options were made before this call and still see the cancel, so they share the signal with
  // the panel and do not hold a snapshot of it.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set());
}

TEST(InsertUpdate, OptionMessagesAndTheResetDuringARun) {
  InsertPanel panel = insert_defaults();
  // None of these messages may start a task. The last, DestinationPicked without a path, is a
  // dialog closed with no choice and must leave "/tmp/x.pdf" from the earlier edit in place.
  for (const InsertMessage& message : std::vector<InsertMessage>{
           ins::RepeatPagesEdited{"1-"}, ins::RepeatIntervalEdited{"3"}, pm::DestinationEdited{"/tmp/x.pdf"},
           pm::OverwriteToggled{true}, pm::OutputOptionSelected{1, 4}, ins::ToggleInsertSettings{},
           pm::ToggleDestinationSection{}, pm::ToggleAdvanced{}, pm::DestinationPicked{}}) {
    EXPECT_TRUE(insert_update(panel, message).is_none());
  }
  // An edit stores the text as typed; "1-" is not checked or expanded at this point.
  EXPECT_EQ(panel.repeat_pages, "1-");
  EXPECT_EQ(panel.repeat_interval, "3");
  EXPECT_EQ(panel.destination, "/tmp/x.pdf");
  EXPECT_TRUE(panel.overwrite);
  EXPECT_EQ(panel.pdf_version, pdf_core::PdfVersion::V1_7);
  // The toggles were sent once each, so the insert settings and the destination section start open
  // and the advanced section starts closed.
  EXPECT_FALSE(panel.show_insert_settings);
  EXPECT_FALSE(panel.show_destination);
  EXPECT_TRUE(panel.show_advanced);

  start_run(panel.run);
  // The reset puts the fields back to their defaults but must spare the run state. If it replaced
  // that too, the page would look idle while the operation was still going, with no way to follow
  // or cancel it.
  EXPECT_TRUE(insert_update(panel, im::ClearSettingsConfirmed{true}).is_none());
  EXPECT_EQ(panel.repeat_interval, "1");
  EXPECT_EQ(panel.destination, "");
  EXPECT_TRUE(panel.run.running) << "the run still going keeps its state";
  EXPECT_TRUE(operation_busy(panel.run));
}

// Runs whole operations on generated files. Messages go in through a PageLoop, which applies
// insert_update to its panel, and the waiting helpers below keep it turning until the page reaches
// the wanted state.
class InsertRuns : public ::testing::Test {
 protected:
  InsertRuns() : loop_(insert_update) { loop_.panel() = insert_defaults(); }
  InsertPanel& panel() { return loop_.panel(); }
  // Waits until neither input shows the loading text. An input without a file has no such text and
  // counts as loaded, so this also works with only the base chosen; a failed read ends the wait
  // too.
  bool loaded() {
    return loop_.run_until([](const InsertPanel& p) {
      return p.base.summary != tr("common.loading") && p.insert.summary != tr("common.loading");
    });
  }
  // Waits for both signs of the end, since the page can stop showing a run while the operation
  // behind it is still busy.
  bool ended() {
    return testing::eventually([&] {
      loop_.process();
      return !panel().run.running && !operation_busy(panel().run);
    });
  }
  // Needs both inputs loaded and the page options set. The blanks around the path exercise the
  // trimming of the destination. A failed ASSERT here leaves only this helper, and the calling
  // test goes on to its own checks.
  void run(const fs::path& output) {
    loop_.dispatch(pm::DestinationEdited{" " + output.string() + " "});
    loop_.dispatch(pm::Run{});
    EXPECT_TRUE(panel().run.running);
    ASSERT_TRUE(ended());
    // Handles messages that came in after the wait ended, so the callers see the final state.
    loop_.process();
  }

  // Declared before the loop and therefore destroyed after it, so the directory still exists while
  // the loop is taken down.
  fixtures::TempDir dir_;
  testing::PageLoop<InsertPanel, InsertMessage> loop_;
};

TEST_F(InsertRuns, ChosenPagesAreRepeatedAfterEveryNPagesButNotAfterTheLast) {
  struct Case {
    std::string name;
    int base_pages;
    std::string pages;
    std::string n;
    std::vector<std::string> texts;
    std::string done;
  };
  using fixtures::concat;
  using fixtures::texts;
  // The number of points is (base pages - 1) / n, rounded down: 4 / 2 = 2 for five pages with n =
  // 2, giving 5 + 2 * 2 = 9 pages, and 2 / 7 and 3 / 4 both give 0. In the last case "1-" runs to
  // the end of the three-page insert file, so three pages are reported as chosen although none is
  // placed.
  const std::vector<Case> cases = {
      {"every 2 pages", 5, "2-3", "2",
       concat(
           {texts("Base", 1, 2), texts("Ins", 2, 3), texts("Base", 3, 4), texts("Ins", 2, 3), texts("Base", 5, 5)}),
       "Done — inserted 2 pages at 2 points, output is 9 pages"},
      {"n larger than the base", 3, "1", "7", texts("Base", 1, 3),
       "Done — inserted 1 pages at 0 points, output is 3 pages"},
      {"n equal to the base", 4, "1-", "4", texts("Base", 1, 4),
       "Done — inserted 3 pages at 0 points, output is 4 pages"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file names repeat from case to case, so each case gets a directory of its own and
    // out.pdf does not exist before its run.
    fixtures::TempDir dir;
    panel() = insert_defaults();
    loop_.dispatch(ins::BasePicked{fixtures::labelled_pdf(dir.path(), "base.pdf", c.base_pages, "Base")});
    loop_.dispatch(ins::InsertPicked{fixtures::labelled_pdf(dir.path(), "insert.pdf", 3, "Ins")});
    ASSERT_TRUE(loaded());
    loop_.dispatch(ins::RepeatPagesEdited{c.pages});
    loop_.dispatch(ins::RepeatIntervalEdited{c.n});
    const fs::path output = dir / "out.pdf";
    run(output);
    EXPECT_EQ(panel().run.status_text, c.done);
    EXPECT_FALSE(panel().run.status_is_error);
    // The bar ends full even when there was no point at which to insert anything.
    EXPECT_EQ(panel().run.progress_value, 1);
    EXPECT_TRUE(fixtures::shows_pages(output, c.texts));
  }
}

TEST_F(InsertRuns, OneLockedFileAsBothInputsUnlockedOnceGivesEachInsertionItsOwnPages) {
  const fs::path locked = fixtures::locked_pdf(dir_.path(), "both.pdf", 4, "Page");
  // The first drop fills the base and the second, with the base no longer empty, the insert field,
  // so the same file lands in both.
  loop_.dispatch(im::FileDropped{locked});
  ASSERT_TRUE(loaded());
  loop_.dispatch(im::FileDropped{locked});
  ASSERT_TRUE(loaded());
  ASSERT_EQ(panel().insert.lock, LockState::Locked);
  loop_.dispatch(ins::OpenPasswordPrompt{InsertFile::Base});
  loop_.dispatch(im::PasswordEdited{fixtures::locked_password});
  loop_.dispatch(im::SubmitPassword{});
  // The prompt was opened for the base alone; the insert input follows once it has been read
  // again, so the test has to wait for both before it runs.
  ASSERT_TRUE(loop_.run_until([](const InsertPanel& p) {
    return p.base.lock == LockState::Unlocked && p.insert.lock == LockState::Unlocked;
  }));
  // The interval stays at its default of 1, so page 4 goes in after base pages 1, 2 and 3: 4 + 3 =
  // 7 pages.
  loop_.dispatch(ins::RepeatPagesEdited{"4"});
  const fs::path output = dir_ / "out.pdf";
  run(output);
  EXPECT_EQ(panel().run.status_text, "Done — inserted 1 pages at 3 points, output is 7 pages");
  using fixtures::texts;
  // The final 4 is the base's own last page, with nothing inserted after it; each 4 before it is
  // an inserted copy.
  EXPECT_TRUE(fixtures::shows_pages(output, fixtures::concat({texts("Page", {1, 4, 2, 4, 3, 4, 4})})));
}

TEST_F(InsertRuns, ABadPageRangeIsTheCoresErrorAndNothingIsWritten) {
  loop_.dispatch(ins::BasePicked{fixtures::labelled_pdf(dir_.path(), "base.pdf", 2, "B")});
  loop_.dispatch(ins::InsertPicked{fixtures::labelled_pdf(dir_.path(), "insert.pdf", 2, "I")});
  ASSERT_TRUE(loaded());
  // The checks before a run only ask that the pages field is not blank, so this text gets past
  // them and the run starts, as the helper expects. The range is then rejected during the
  // operation.
  loop_.dispatch(ins::RepeatPagesEdited{"3-x"});
  run(dir_ / "out.pdf");
  EXPECT_TRUE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 0);
  // Exactly the two inputs remain, so neither an output file nor a leftover partial file was
  // created.
  EXPECT_EQ(dir_.file_names(), (std::vector<std::string>{"base.pdf", "insert.pdf"}));
}

}  // namespace
}  // namespace vintrelsheaf
