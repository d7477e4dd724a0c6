// The Split page's update: each split rule with its inputs and errors, the Run checks in their
// order, the record handed to the core, the outcome lines, the input read off the GUI thread
// (drops, typed paths, stale answers dropped), an encrypted input unlocked through its prompt,
// the reset, and real runs of generated files through the operation stream.
#include "panels/split/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "panels/page_reset.hpp"
#include "panels/panel_view.hpp"
#include "pdf_core/page_ranges.hpp"
#include "split_fixtures.hpp"
#include "support/answers.hpp"
#include "support/page_loops.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace im = input_message;
namespace pm = panel_message;
namespace spm = split_message;
using pdf_core::LockState;
using pdf_core::SplitMode;

// A page whose Run passes every check but the rule's.
SplitPanel ready_panel() {
  // The prefix keeps its default, which is not blank, so the prefix check passes as well. Neither
  // path has to exist, because the tests that use this page look at the task Run returns without
  // running it.
  SplitPanel panel = split_defaults();
  panel.input.path = "/tmp/in.pdf";
  panel.output_dir = "/tmp/out";
  return panel;
}

// For refused text only: error() is read without asking whether there is one. Taking the words
// from the parser itself ties the expected refusal to whatever the page shows for the same text.
std::string parse_error(const std::string& text) { return pdf_core::parse_split_points(text).error().message(); }

// Each case looks at the page three ways: the rule it holds, the answer of split_run_mode, and
// what Run does. The first two can differ. After "0" is typed as a count the page still holds
// "every 1 page", yet Run is refused with the message for a count that is not positive.
TEST(SplitUpdate, EachRuleWithItsInputsAndErrors) {
  struct Case {
    std::string name;
    std::vector<SplitMessage> messages;
    SplitMode kept;                                 // the rule the page holds
    std::variant<SplitMode, std::string> run_mode;  // what Run starts with, or its refusal
  };
  const auto every_n = SplitMode::after_every_n_pages;
  const auto numbers = SplitMode::page_numbers;
  // In "10, 2, 2-5,," the 5 can come only from the range, pages 3 and 4 are not added, the second
  // 2 is dropped and the empty items at the end count for nothing, which leaves {2, 5, 10}.
  // Several cases type the text before choosing the kind and others after, since the page has to
  // accept both orders. The last two sit on either side of the 32-bit limit: 4294967295 is kept,
  // while 4294967296 is refused and the held count stays at 1.
  const std::vector<Case> cases = {
      {"every page by default", {}, SplitMode::every_page(), SplitMode::every_page()},
      {"even pages",
       {spm::SplitAfterSelected{SplitAfter::EvenPages}},
       SplitMode::even_pages(),
       SplitMode::even_pages()},
      {"odd pages kept when the kind is chosen again",
       {spm::SplitAfterSelected{SplitAfter::OddPages}, spm::SplitModeSelected{SplitKind::SplitAfter}},
       SplitMode::odd_pages(),
       SplitMode::odd_pages()},
      {"back from page numbers is every page",
       {spm::SplitAfterSelected{SplitAfter::EvenPages}, spm::SplitModeSelected{SplitKind::PageNumbers},
        spm::SplitModeSelected{SplitKind::SplitAfter}},
       SplitMode::every_page(),
       SplitMode::every_page()},
      {"split-after ignored while page numbers are chosen",
       {spm::SplitModeSelected{SplitKind::PageNumbers}, spm::SplitAfterSelected{SplitAfter::OddPages}},
       numbers({}),
       tr("split.enter_page_numbers")},
      {"page numbers: an open range gives its first page",
       {spm::PageNumbersEdited{"3-"}, spm::SplitModeSelected{SplitKind::PageNumbers}},
       numbers({3}),
       numbers({3})},
      {"page numbers sorted without duplicates",
       {spm::SplitModeSelected{SplitKind::PageNumbers}, spm::PageNumbersEdited{"10, 2, 2-5,,"}},
       numbers({2, 5, 10}),
       numbers({2, 5, 10})},
      {"page numbers with a letter",
       {spm::PageNumbersEdited{"a"}, spm::SplitModeSelected{SplitKind::PageNumbers}},
       numbers({}),
       parse_error("a")},
      {"a bad edit keeps the last good list",
       {spm::SplitModeSelected{SplitKind::PageNumbers}, spm::PageNumbersEdited{"4"}, spm::PageNumbersEdited{"4, x"}},
       numbers({4}),
       parse_error("4, x")},
      {"blank page numbers",
       {spm::SplitModeSelected{SplitKind::PageNumbers}, spm::PageNumbersEdited{" \t"}},
       numbers({}),
       tr("split.enter_page_numbers")},
      {"page numbers typed while another kind is chosen",
       {spm::PageNumbersEdited{"2"}},
       SplitMode::every_page(),
       SplitMode::every_page()},
      {"every 0 pages",
       {spm::EveryNEdited{"0"}, spm::SplitModeSelected{SplitKind::EveryN}},
       every_n(1),
       tr("split.page_count_positive")},
      {"every 1 page", {spm::EveryNEdited{"1"}, spm::SplitModeSelected{SplitKind::EveryN}}, every_n(1), every_n(1)},
      {"every word pages",
       {spm::EveryNEdited{"two"}, spm::SplitModeSelected{SplitKind::EveryN}},
       every_n(1),
       tr("split.enter_valid_pages")},
      {"every n with nothing typed",
       {spm::SplitModeSelected{SplitKind::EveryN}},
       every_n(1),
       tr("split.enter_valid_pages")},
      {"every +3 pages with blanks",
       {spm::SplitModeSelected{SplitKind::EveryN}, spm::EveryNEdited{" +3 "}},
       every_n(3),
       every_n(3)},
      {"a count past 32 bits",
       {spm::SplitModeSelected{SplitKind::EveryN}, spm::EveryNEdited{"4294967296"}},
       every_n(1),
       tr("split.enter_valid_pages")},
      {"the largest count",
       {spm::SplitModeSelected{SplitKind::EveryN}, spm::EveryNEdited{"4294967295"}},
       every_n(4294967295u),
       every_n(4294967295u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitPanel panel = ready_panel();
    // Editing a rule changes the page in place and starts no work, even when the text is refused.
    for (const SplitMessage& message : c.messages) EXPECT_TRUE(split_update(panel, message).is_none());
    EXPECT_EQ(panel.split_mode, c.kept);
    // Asked before Run, so the comparison sees the page as the messages left it. The variant holds
    // a rule when a run may start and the refusal text when it may not.
    EXPECT_EQ(split_run_mode(panel), c.run_mode);
    // The task is held but not run, so nothing is split here; its presence alone shows that the
    // checks passed.
    const toolkit::Task<SplitMessage> task = split_update(panel, pm::Run{});
    // A case whose run_mode is a string is a refusal: no task, and the same text on the status
    // line, marked as an error.
    if (const auto* refusal = std::get_if<std::string>(&c.run_mode)) {
      EXPECT_TRUE(task.is_none());
      EXPECT_EQ(panel.run.status_text, *refusal);
      EXPECT_TRUE(panel.run.status_is_error);
    } else {
      EXPECT_FALSE(task.is_none());
      EXPECT_TRUE(panel.run.running);
    }
  }
}

// In the first case the input, folder and prefix checks would all refuse as well, so the password
// message shows that the lock is looked at before them. The blank cases use an ideographic space,
// a tab and plain spaces, all of which count as nothing entered.
TEST(SplitUpdate, RunChecksThePasswordFirstThenTheInputTheFolderAndThePrefix) {
  struct Case {
    std::string name;
    LockState lock;
    std::string input;
    std::string output_dir;
    std::string prefix;
    bool busy;
    std::optional<std::string> refusal;  // none: a run starts
  };
  const std::vector<Case> cases = {
      {"a locked input with every field empty", LockState::Locked, "", "", "", false, "common.enter_passwords"},
      {"an unlocked input", LockState::Unlocked, "/tmp/in.pdf", "/tmp/out", "p_", false, std::nullopt},
      {"an input of blanks", LockState::Unencrypted, " \u3000", "/tmp/out", "p_", false, "split.select_file"},
      {"no output folder", LockState::Unencrypted, "/tmp/in.pdf", "\t", "p_", false, "split.select_output"},
      {"a prefix of blanks", LockState::Unencrypted, "/tmp/in.pdf", "/tmp/out", "  ", false, "split.enter_prefix"},
      {"the last run's operation still going", LockState::Locked, "", "", "", true, "before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SplitPanel panel = split_defaults();
    panel.input.lock = c.lock;
    panel.input.path = c.input;
    panel.output_dir = c.output_dir;
    panel.prefix = c.prefix;
    // Starting and then cancelling leaves running false while the operation still counts as busy.
    // Run must then do nothing at all. The page in this case is also locked and empty, so the
    // unchanged line shows that the busy check comes even before the password check.
    if (c.busy) {
      start_run(panel.run);
      cancel_run(panel.run);
      // Written after the two calls, so that the line holds a known text whatever they left there.
      panel.run.status_text = "before";
    }
    const toolkit::Task<SplitMessage> task = split_update(panel, pm::Run{});
    EXPECT_EQ(task.is_none(), c.refusal.has_value());
    // A refused Run must not leave the page marked as running, or it would wait for an outcome
    // that never comes.
    EXPECT_EQ(panel.run.running, !c.refusal);
    if (!c.refusal) continue;
    // The refusal column holds a translation key, except in the busy case, where it is the literal
    // text that was on the line before.
    EXPECT_EQ(panel.run.status_text, c.busy ? "before" : tr(*c.refusal));
    EXPECT_EQ(panel.run.status_is_error, !c.busy);
  }
}

// The blank checks of Run ignore surrounding blanks, but the record must not lose them: a folder
// name may really begin or end with a space, and the core has to get the path the user typed.
TEST(SplitUpdate, TheRunHandsThePathsAsTypedTheRuleAndTheOptionsToTheCore) {
  SplitPanel panel = split_defaults();
  panel.input.path = " /tmp/in put.pdf\n";
  panel.output_dir = "\t/tmp/out dir ";
  panel.prefix = "part ";
  panel.overwrite = true;
  panel.discard_bookmarks = true;
  panel.compression = pdf_core::Compression::Uncompress;
  panel.pdf_version = pdf_core::PdfVersion::V2_0;
  store_password(panel.passwords, "/tmp/in put.pdf", "pw");
  // The run is started before the record is built, so that split_options finds the token of this
  // run to put into it.
  start_run(panel.run);

  // The rule is passed in rather than read from the panel, which still holds its default here. The
  // record must therefore carry {2, 7} from the argument.
  const pdf_core::SplitOptions options = split_options(panel, SplitMode::page_numbers({2, 7}));
  EXPECT_EQ(options.input, fs::path(" /tmp/in put.pdf\n"));
  EXPECT_EQ(options.output_dir, fs::path("\t/tmp/out dir ")) << "blanks and all";
  EXPECT_EQ(options.prefix, "part ");
  EXPECT_EQ(options.split_after, SplitMode::page_numbers({2, 7}));
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.overwrite);
  EXPECT_TRUE(options.discard_bookmarks);
  EXPECT_EQ(options.compression, pdf_core::Compression::Uncompress);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V2_0);
  // split_options attaches no progress callback of its own.
  EXPECT_FALSE(options.progress);
  // The cancel comes after the record was built and still shows in it, so the two share one token
  // state. With a separate token, cancelling the page's run would not reach the core.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set()) << "the record holds the run's own token";
}

TEST(SplitUpdate, OptionMessagesSetTheirFields) {
  SplitPanel panel = split_defaults();
  // The order matters for the last message: the folder is edited first, so the empty pick at the
  // end has a text it could wrongly erase. In OutputOptionSelected the first number names the list
  // and the second the entry in it: {0, 1} sets the compression to Neutral and {1, 0} the version
  // to 1.3.
  for (const SplitMessage& message : std::vector<SplitMessage>{
           pm::OutputDirEdited{" /a "}, pm::PrefixEdited{"x_"}, pm::OverwriteToggled{true},
           pm::DiscardBookmarksToggled{true}, pm::OutputOptionSelected{0, 1}, pm::OutputOptionSelected{1, 0},
           spm::ToggleSplitSettings{}, pm::ToggleOutputSettings{}, pm::ToggleFileNameSettings{}, pm::ToggleAdvanced{},
           pm::OutputDirPicked{}}) {
    EXPECT_TRUE(split_update(panel, message).is_none());
  }
  EXPECT_EQ(panel.output_dir, " /a ") << "a cancelled folder dialog keeps the text";
  EXPECT_EQ(panel.prefix, "x_");
  EXPECT_TRUE(panel.overwrite);
  EXPECT_TRUE(panel.discard_bookmarks);
  EXPECT_EQ(panel.compression, pdf_core::Compression::Neutral);
  EXPECT_EQ(panel.pdf_version, pdf_core::PdfVersion::V1_3);
  // Each section was toggled once, so the three that start open are now closed and the advanced
  // one, which starts closed, is open.
  EXPECT_FALSE(panel.show_split_settings);
  EXPECT_FALSE(panel.show_output_settings);
  EXPECT_FALSE(panel.show_file_name_settings);
  EXPECT_TRUE(panel.show_advanced);
  // The byte 0xFF cannot occur in UTF-8, so a picked path that contains it is shown with the
  // replacement character U+FFFD, whose three bytes are EF BF BD. The field then holds valid text.
  EXPECT_TRUE(split_update(panel, pm::OutputDirPicked{fs::path("/tmp/\xff")}).is_none());
  EXPECT_EQ(panel.output_dir, "/tmp/\xEF\xBF\xBD");
  // None of these messages may write to the status line.
  EXPECT_FALSE(panel.run.status_text);
}

TEST(SplitUpdate, TheOutputDefaultsReplaceThePrefixAndTheModeButNotTheFolder) {
  SplitPanel panel = split_defaults();
  // Set beforehand, so that a folder replaced or emptied by the defaults would be noticed.
  panel.output_dir = "/kept";
  const OutputSettings output{"Out_", OutputDirectoryMode::Manual,    true,
                              true,   pdf_core::Compression::Neutral, pdf_core::PdfVersion::V1_7};
  apply_output_defaults(panel, output);
  EXPECT_EQ(panel.prefix, "Out_");
  EXPECT_EQ(panel.output_dir_mode, OutputDirectoryMode::Manual);
  EXPECT_TRUE(panel.overwrite);
  EXPECT_TRUE(panel.discard_bookmarks);
  EXPECT_EQ(panel.compression, pdf_core::Compression::Neutral);
  EXPECT_EQ(panel.pdf_version, pdf_core::PdfVersion::V1_7);
  EXPECT_EQ(panel.output_dir, "/kept");
}

// Calls split_update directly on one panel, without a message loop, so a test decides when the
// work of a task is done and when its answer is applied. That makes it possible to hold an answer
// back and change the page in between.
class SplitInput : public ::testing::Test {
 protected:
  // Applies the answers of the task and of the tasks they start.
  std::size_t settle(toolkit::Task<SplitMessage> task) {
    // The result counts the answers applied; loading one readable file gives 1.
    return testing::settle(split_update, panel_, std::move(task));
  }
  // Returns the task without running it. A test that ignores the result has changed the page but
  // left the work undone.
  toolkit::Task<SplitMessage> update(SplitMessage message) { return split_update(panel_, std::move(message)); }

  fixtures::TempDir dir_;
  // Tests that loop over cases assign a fresh panel each time, since state such as passwords and
  // the output folder would otherwise carry over.
  SplitPanel panel_ = split_defaults();
};

// The extension decides whether a load starts, and its case does not matter, as "three.PDF" shows.
// A dropped text file is ignored completely, while a typed one keeps its text in the field and
// starts no load. Blanks around a typed path are gone once the load has answered.
TEST_F(SplitInput, DropsPicksAndTypedPathsAreReadOffTheGuiThread) {
  const fs::path three = fixtures::labelled_pdf(dir_.path(), "three.PDF", 3, "Page");
  const fs::path text = fixtures::write_file(dir_ / "notes.txt", "not a pdf");
  const std::string loaded = "Pages: 3, PDF Version: 1.7";
  struct Case {
    std::string name;
    SplitMessage message;
    bool starts_load;
    std::string field;    // the field once the answer is in
    std::string summary;  // likewise
  };
  const std::vector<Case> cases = {
      {"a dropped .PDF", im::FileDropped{three}, true, three.string(), loaded},
      {"a dropped .txt", im::FileDropped{text}, false, "", ""},
      {"a picked file", spm::InputPicked{three}, true, three.string(), loaded},
      {"a cancelled dialog", spm::InputPicked{}, false, "", ""},
      {"a typed path with blanks", spm::InputEdited{"  " + three.string() + "\t"}, true, three.string(), loaded},
      {"a typed missing file", spm::InputEdited{(dir_ / "gone.pdf").string()}, true, (dir_ / "gone.pdf").string(),
       ""},
      {"a typed path without the PDF extension", spm::InputEdited{text.string()}, false, text.string(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel_ = split_defaults();
    // Hover and lock are set to values the message should change, so a handler that forgets either
    // of them is caught.
    panel_.drop_hover = true;
    panel_.input.lock = LockState::Locked;
    toolkit::Task<SplitMessage> task = update(c.message);
    EXPECT_EQ(!task.is_none(), c.starts_load);
    // The hover mark is cleared by any drop, including one whose file is then ignored.
    if (std::holds_alternative<im::FileDropped>(c.message)) {
      EXPECT_FALSE(panel_.drop_hover);
    }
    if (c.starts_load) {
      EXPECT_EQ(panel_.input.summary, tr("common.loading")) << "nothing is read before the task runs";
      EXPECT_EQ(settle(std::move(task)), 1u);
    }
    EXPECT_EQ(panel_.input.path, c.field);
    EXPECT_EQ(panel_.input.summary, c.summary);
    // The cases with neither field nor summary are the ignored drop and the cancelled dialog,
    // which make no claim about the lock. In all others the old Locked state has to go, even when
    // the typed file does not exist.
    if (!c.summary.empty() || !c.field.empty()) {
      EXPECT_EQ(panel_.input.lock, LockState::Unencrypted);
    }
    EXPECT_FALSE(panel_.run.status_text) << "a missing typed file is no error";
    // The output folder follows the input only when the file could be read: "three.PDF" sets it to
    // the directory it lies in, while "gone.pdf" and "notes.txt" leave it empty.
    EXPECT_EQ(panel_.output_dir, c.summary.empty() ? "" : dir_.path().string());
  }
}

// Loads can finish after the page has moved on. Each case makes the first file's answer arrive
// last, where it must change neither the field nor the summary.
TEST_F(SplitInput, AnAnswerOvertakenByALaterLoadEditClearOrResetIsDropped) {
  const fs::path first = fixtures::labelled_pdf(dir_.path(), "first.pdf", 2, "A");
  const fs::path second = fixtures::labelled_pdf(dir_.path(), "second.pdf", 5, "B");
  struct Case {
    std::string name;
    std::function<void()> overtake;  // what happens after the first load started
    std::string field;
    std::string summary;
  };
  // The edit appends "x" to the path, giving "first.pdfx", which is no PDF name and starts no
  // load. It must still make the pending answer stale, so it is not enough to compare an answer
  // with the latest load that was started.
  const std::vector<Case> cases = {
      {"a second pick", [&] { settle(update(spm::InputPicked{second})); }, second.string(),
       "Pages: 5, PDF Version: 1.7"},
      {"an edit that names no PDF", [&] { EXPECT_TRUE(update(spm::InputEdited{first.string() + "x"}).is_none()); },
       first.string() + "x", ""},
      {"the Clear button", [&] { EXPECT_TRUE(update(im::ClearInput{}).is_none()); }, "", ""},
      {"the reset", [&] { EXPECT_TRUE(update(im::ClearSettingsConfirmed{true}).is_none()); }, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel_ = split_defaults();
    // The file is read here, but the answer is kept aside and not applied, as if it were still on
    // its way.
    const SplitMessage late = testing::answer_of(update(spm::InputPicked{first}));
    c.overtake();
    // After the second pick, applying this answer would turn "Pages: 5" back into the 2 pages of
    // the first file.
    EXPECT_TRUE(update(late).is_none());
    EXPECT_EQ(panel_.input.path, c.field);
    EXPECT_EQ(panel_.input.summary, c.summary);
  }
}

TEST_F(SplitInput, AFileThatCannotBeReadShowsWhyAndKeepsItsLockState) {
  const fs::path damaged = fixtures::write_file(dir_ / "damaged.pdf", fixtures::damaged_pdf());
  // Locked is not what a fresh page holds, so a failed read that reset the lock would show.
  panel_.input.lock = LockState::Locked;
  // The file exists but cannot be parsed, and unlike a typed path to a missing file this is
  // reported as an error.
  settle(update(im::FileDropped{damaged}));
  EXPECT_EQ(panel_.input.summary, "");
  EXPECT_EQ(panel_.input.lock, LockState::Locked);
  // Fatal on purpose, since the next line dereferences the optional text.
  ASSERT_TRUE(panel_.run.status_text);
  EXPECT_TRUE(panel_.run.status_text->starts_with("Failed to read PDF: ")) << *panel_.run.status_text;
  EXPECT_TRUE(panel_.run.status_is_error);
}

// A refused Run's "enter passwords" line goes with the locked input it named.
TEST_F(SplitInput, APasswordsLineGoesWithTheLockedInput) {
  const fs::path locked = fixtures::locked_pdf(dir_.path(), "locked.pdf", 4, "Page");
  settle(update(spm::InputPicked{locked}));
  panel_.output_dir = dir_.path().string();
  // The refusal is provoked first, so that there is a line for the clearing to remove.
  EXPECT_TRUE(update(pm::Run{}).is_none());
  EXPECT_EQ(panel_.run.status_text, tr("common.enter_passwords"));
  update(im::ClearInput{});
  EXPECT_FALSE(panel_.run.status_text);
}

TEST_F(SplitInput, AnEncryptedInputIsUnlockedThroughItsPromptWithoutReadingOnTheGuiThread) {
  const fs::path locked = fixtures::locked_pdf(dir_.path(), "locked.pdf", 4, "Page");
  settle(update(spm::InputPicked{locked}));
  EXPECT_EQ(panel_.input.lock, LockState::Locked);
  EXPECT_EQ(panel_.input.summary, "Encrypted PDF — enter password to view details");
  // With the folder filled in, the lock is the one thing left that can stop Run.
  panel_.output_dir = dir_.path().string();
  EXPECT_TRUE(update(pm::Run{}).is_none());
  EXPECT_EQ(panel_.run.status_text, tr("common.enter_passwords"));

  // Without an open prompt there is no file to try a password on, so the message is ignored.
  EXPECT_TRUE(update(im::SubmitPassword{}).is_none()) << "no prompt is open";
  EXPECT_TRUE(update(spm::OpenPasswordPrompt{}).is_none());
  EXPECT_TRUE(update(im::PasswordEdited{"wrong"}).is_none());
  // Trying a password means reading the file, so submitting only returns a task. The prompt shows
  // no verdict until settle has applied the answer.
  toolkit::Task<SplitMessage> trial = update(im::SubmitPassword{});
  EXPECT_FALSE(trial.is_none());
  EXPECT_FALSE(panel_.prompt.error) << "the answer is not in yet";
  settle(std::move(trial));
  EXPECT_EQ(panel_.prompt.error, tr("password.incorrect"));
  EXPECT_TRUE(panel_.prompt.is_open());
  EXPECT_EQ(panel_.prompt.text, "wrong") << "the typed text stays in the field";
  // A password is stored only once it has opened the file; a wrong one leaves the store empty and
  // the input locked.
  EXPECT_TRUE(panel_.passwords.empty());
  EXPECT_EQ(panel_.input.lock, LockState::Locked);

  // Typing again removes the old refusal at once, before the new password is tried.
  EXPECT_TRUE(update(im::PasswordEdited{fixtures::locked_password}).is_none());
  EXPECT_FALSE(panel_.prompt.error);
  // When settle returns, the details have been read too, so the summary has changed from the
  // encrypted notice to the page count.
  settle(update(im::SubmitPassword{}));
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_EQ(panel_.input.lock, LockState::Unlocked);
  EXPECT_EQ(panel_.input.summary, "Pages: 4, PDF Version: 1.7");
  EXPECT_EQ(pdf_core::lookup_password(panel_.passwords, locked), fixtures::locked_password);
  // The same Run that was refused before the unlocking now starts.
  EXPECT_FALSE(update(pm::Run{}).is_none());
}

TEST_F(SplitInput, APasswordAnswerOvertakenByAnEditIsDroppedAndKeepsNothing) {
  const fs::path locked = fixtures::locked_pdf(dir_.path(), "locked.pdf", 2, "Page");
  settle(update(spm::InputPicked{locked}));
  update(spm::OpenPasswordPrompt{});
  update(im::PasswordEdited{fixtures::locked_password});
  // The password is the right one and the trial has been made, but its answer is held back.
  const SplitMessage late = testing::answer_of(update(im::SubmitPassword{}));
  // "/tmp/other" has no PDF extension, so no new load starts; the edit alone has to make the trial
  // stale.
  EXPECT_TRUE(update(spm::InputEdited{"/tmp/other"}).is_none());
  EXPECT_FALSE(panel_.prompt.is_open()) << "an edit closes the prompt";
  EXPECT_TRUE(update(late).is_none());
  // Had the late answer been applied, the page would have stored a password for a file it no
  // longer shows.
  EXPECT_TRUE(panel_.passwords.empty());
  EXPECT_EQ(panel_.input.lock, LockState::Unencrypted);
}

TEST_F(SplitInput, AConfirmedResetDuringARunKeepsTheRunAndItsFolder) {
  panel_ = ready_panel();
  panel_.prefix = "mine_";
  // A declined confirmation arrives as false and must leave the page untouched.
  EXPECT_TRUE(update(im::ClearSettingsConfirmed{false}).is_none());
  EXPECT_EQ(panel_.prefix, "mine_");
  EXPECT_FALSE(update(pm::Run{}).is_none());
  // The reset empties the fields but must spare the run state. Otherwise the page would forget an
  // operation that is still going and could start a second one beside it.
  EXPECT_TRUE(update(im::ClearSettingsConfirmed{true}).is_none());
  EXPECT_EQ(panel_.input.path, "");
  EXPECT_EQ(panel_.output_dir, "");
  EXPECT_TRUE(panel_.run.running);
  EXPECT_TRUE(operation_busy(panel_.run));
  // The outcome is fed in by hand, with 2 as the number of files written, because the task of the
  // run was never executed.
  EXPECT_TRUE(update(pm::Finished<std::uint64_t>{std::uint64_t{2}}).is_none());
  // The folder field is empty by now, so "/tmp/out" has to come from what the run remembered when
  // it started.
  EXPECT_EQ(panel_.run.status_text, "Done — split into 2 files in /tmp/out");
}

// Runs the page through a message loop with real loads, password trials and splits, so the outcome
// comes from files on disk and not from answers made up by the test.
class SplitRuns : public ::testing::Test {
 protected:
  SplitRuns() : loop_(split_update) { loop_.panel() = split_defaults(); }
  SplitPanel& panel() { return loop_.panel(); }
  void load(const fs::path& path) {
    loop_.dispatch(spm::InputPicked{path});
    // Leaving the loading text is the sign that an answer arrived, good or bad. A failure here
    // returns from load alone, and the calling test goes on.
    ASSERT_TRUE(loop_.run_until([](const SplitPanel& p) { return p.input.summary != tr("common.loading"); }));
  }
  // The run's messages applied until its operation has ended too.
  bool ended() {
    // Both conditions are needed: a run can stop counting as running while its operation is still
    // busy, as after a cancel. Messages are processed inside the poll, because the state being
    // waited for changes through them.
    return testing::eventually([&] {
      loop_.process();
      return !panel().run.running && !operation_busy(panel().run);
    });
  }

  // Declared before the loop and therefore destroyed after it, so the directory is still there
  // while the loop shuts down.
  fixtures::TempDir dir_;
  testing::PageLoop<SplitPanel, SplitMessage> loop_;
};

TEST_F(SplitRuns, EachRuleSplitsALockedFileUnlockedByItsPromptIntoCheckedFiles) {
  struct Case {
    std::string name;
    std::vector<SplitMessage> rule;
    std::vector<std::vector<int>> chunks;  // the pages of each output file
  };
  // With five pages, "even pages" cuts after 2 and 4, which leaves page 5 alone. "Odd pages" cuts
  // after 1 and 3; page 5 is odd too, but nothing follows it, so no empty file is made. "4, 1"
  // cuts after 1 and 4 whatever order the numbers were typed in.
  const std::vector<Case> cases = {
      {"every page", {}, {{1}, {2}, {3}, {4}, {5}}},
      {"even pages", {spm::SplitAfterSelected{SplitAfter::EvenPages}}, {{1, 2}, {3, 4}, {5}}},
      {"odd pages", {spm::SplitAfterSelected{SplitAfter::OddPages}}, {{1}, {2, 3}, {4, 5}}},
      {"every 2 pages", {spm::SplitModeSelected{SplitKind::EveryN}, spm::EveryNEdited{"2"}}, {{1, 2}, {3, 4}, {5}}},
      {"after pages 1 and 4",
       {spm::SplitModeSelected{SplitKind::PageNumbers}, spm::PageNumbersEdited{"4, 1"}},
       {{1}, {2, 3, 4}, {5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own directory, so the listing at the end holds nothing from the cases
    // before.
    fixtures::TempDir dir;
    const fs::path input = fixtures::locked_pdf(dir.path(), "in.pdf", 5, "Page");
    // A new panel also has an empty password store, so the prompt is needed again in each case.
    panel() = split_defaults();
    load(input);
    ASSERT_EQ(panel().input.lock, LockState::Locked);
    loop_.dispatch(spm::OpenPasswordPrompt{});
    loop_.dispatch(im::PasswordEdited{fixtures::locked_password});
    loop_.dispatch(im::SubmitPassword{});
    ASSERT_TRUE(loop_.run_until([](const SplitPanel& p) { return !p.prompt.is_open(); }));
    EXPECT_EQ(panel().input.lock, LockState::Unlocked);
    EXPECT_EQ(panel().output_dir, dir.path().string()) << "the folder follows the input";

    for (const SplitMessage& message : c.rule) loop_.dispatch(message);
    loop_.dispatch(pm::PrefixEdited{"part_"});
    loop_.dispatch(pm::Run{});
    EXPECT_TRUE(panel().run.running);
    ASSERT_TRUE(ended());
    // A message may come in between the last processing inside ended() and its check that the
    // operation is over; this pass applies it.
    loop_.process();
    EXPECT_EQ(panel().run.status_text,
              "Done — split into " + std::to_string(c.chunks.size()) + " files in " + dir.path().string());
    EXPECT_FALSE(panel().run.status_is_error);
    EXPECT_EQ(panel().run.progress_value, 1);

    std::vector<std::string> names{"in.pdf"};
    // Output files are numbered from 1, so chunk 0 is "part_1.pdf".
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      const fs::path output = dir / ("part_" + std::to_string(i + 1) + ".pdf");
      names.push_back(output.filename().string());
      EXPECT_TRUE(fixtures::shows_pages(output, fixtures::texts("Page", c.chunks[i]))) << output;
    }
    std::sort(names.begin(), names.end());
    // Comparing the whole listing, input included, also catches a surplus output or a temporary
    // file left behind.
    EXPECT_EQ(dir.file_names(), names);
  }
}

TEST_F(SplitRuns, AnExistingOutputIsKeptAndTheCoresRefusalShown) {
  const fs::path input = fixtures::labelled_pdf(dir_.path(), "in.pdf", 2, "Page");
  // The default prefix followed by 1 gives this name, so the very first chunk collides with it.
  // Overwriting is off unless the user turns it on.
  const fs::path taken = fixtures::write_file(dir_ / "Vintrelsheaf_1.pdf", "mine");
  load(input);
  loop_.dispatch(pm::Run{});
  ASSERT_TRUE(ended());
  loop_.process();
  EXPECT_TRUE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.status_text, "Failed writing chunk 1: output file already exists: " + taken.string());
  EXPECT_EQ(panel().run.progress_value, 0);
  // The old content must survive; an error message alone would not show that the file was left
  // untouched.
  EXPECT_EQ(fixtures::read_file(taken), "mine");
}

}  // namespace
}  // namespace vintrelsheaf
