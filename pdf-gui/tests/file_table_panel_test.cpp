// The commands every file-table page shares, driven on the Merge page: table events, moves,
// removing and clearing, adding files by dialog, drop and list file with their real background
// loads, unlocking a row with its password off the GUI thread, and the reset of all settings, also
// while a run goes on.
#include "panels/file_table_panel/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translations.hpp"
#include "panels/merge/state.hpp"
#include "panels/merge/update.hpp"
#include "support/run_harness.hpp"
#include "support/table_rows.hpp"
#include "support/task_messages.hpp"
#include "toolkit/test_dialogs.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace pm = panel_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::file_row;
using testing::names;
using testing::only_message;
using Names = std::vector<std::string>;
using Task = toolkit::Task<MergeMessage>;

// Wraps a list event in the page's own message type, so that table events take the same way
// through merge_update as the messages of the buttons.
MergeMessage table(const ListMessage& event) { return MergeMessage{ft::Table{event}}; }

// The rows are pushed in the given order without a load or a sort, and the selection is written
// without a check against the row count. A caller has to pass an index below the number of names,
// or leave it out for no selection.
MergePanel with_rows(Names row_names, std::optional<std::size_t> selected = std::nullopt) {
  MergePanel panel = merge_columns();
  for (const std::string& name : row_names) panel.list.rows.push_back(file_row(name));
  panel.list.selected = selected;
  return panel;
}

// Messages that need no task: what each does to the table, the selection and the flags.
TEST(FileTableCommands, TableEventsMovesRemovalsAndFlagsChangeOnlyWhatTheyName) {
  // The messages are sent one after another to the same panel, and rows and selection are compared
  // only after the last one. `check` holds what a case wants beyond these two; its default does
  // nothing, so a case without flags can leave it out.
  struct Case {
    std::string name;
    MergePanel panel;
    std::vector<MergeMessage> messages;
    Names rows;
    std::optional<std::size_t> selected;
    std::function<void(const MergePanel&)> check = [](const MergePanel&) {};
  };
  // Row b is selected before the sort. The sorted case further down ends as a, b, bb, c with the
  // selection at 1, which is b's place again.
  MergePanel sorted = with_rows({"b", "c", "a"}, 0);
  // Clicked outside the case's messages so that its panel starts with a sort column set. Loaded
  // rows are then sorted in; without one they are appended, as the case with z and y shows.
  header_clicked(sorted.list, 2);  // a b c
  MergePanel loading = with_rows({"a"});
  // Set by hand, because no load is started here: the case with this panel shows that FilesLoaded
  // takes the flag back.
  loading.loading = true;
  MergePanel hovering = with_rows({});
  hovering.drag_hover = true;

  // The selection goes with a moved row: MoveUp from 1 turns a, b, c into b, a, c and selects 0.
  // After a removal it keeps its index if a row is still there, so removing 1 of three leaves 1,
  // now c. Removing the last row, 2, steps back to 1.
  const std::vector<Case> cases = {
      {"MoveUp from the second row", with_rows({"a", "b", "c"}, 1), {ft::MoveUp{}}, {"b", "a", "c"}, 0},
      {"MoveUp on the first row", with_rows({"a", "b", "c"}, 0), {ft::MoveUp{}}, {"a", "b", "c"}, 0},
      {"MoveDown from the first row", with_rows({"a", "b", "c"}, 0), {ft::MoveDown{}}, {"b", "a", "c"}, 1},
      {"MoveDown on the last row", with_rows({"a", "b", "c"}, 2), {ft::MoveDown{}}, {"a", "b", "c"}, 2},
      {"moves without a selection", with_rows({"a", "b"}), {ft::MoveUp{}, ft::MoveDown{}}, {"a", "b"}, std::nullopt},
      {"Remove button", with_rows({"a", "b", "c"}, 1), {ft::RemoveSelected{}}, {"a", "c"}, 1},
      {"Delete key", with_rows({"a", "b", "c"}, 2), {table(lm::RemoveSelected{})}, {"a", "b"}, 1},
      {"Remove without a selection", with_rows({"a", "b"}), {ft::RemoveSelected{}}, {"a", "b"}, std::nullopt},
      {"ClearFiles keeps the columns and the sort",
       sorted,
       {ft::ClearFiles{}},
       {},
       std::nullopt,
       [](const MergePanel& p) {
         // Clearing takes only the rows and the selection. The sort column stays, so files added
         // later still have an order to be sorted into.
         EXPECT_EQ(p.list.sort_column, 2u);
         EXPECT_EQ(p.list.columns.size(), 8u);
       }},
      {"a click on the #, padlock or page-range header",
       with_rows({"b", "a"}),
       {table(lm::HeaderClicked{0}), table(lm::HeaderClicked{1}), table(lm::HeaderClicked{5})},
       {"b", "a"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_FALSE(p.list.sort_column); }},
      {"a second click on a sortable header reverses",
       with_rows({"b", "c", "a"}),
       {table(lm::HeaderClicked{2}), table(lm::HeaderClicked{2})},
       {"c", "b", "a"},
       std::nullopt},
      {"a divider dragged far left",
       with_rows({"a"}),
       {table(lm::ColumnDrag{2, -500}), table(lm::ColumnDragEnd{})},
       {"a"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_EQ(p.list.columns[2].width, 48); }},
      {"page ranges 2-4 of a 10-page row",
       with_rows({"a"}),
       {table(lm::CellEdited{"2-4", 0, 5})},
       {"a"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_EQ(p.list.rows[0].selected_pages, 3u); }},
      {"page ranges cleared again",
       with_rows({"a"}),
       {table(lm::CellEdited{"2-4", 0, 5}), table(lm::CellEdited{"  ", 0, 5})},
       {"a"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_EQ(p.list.rows[0].selected_pages, 10u); }},
      {"a rejected page range keeps the count",
       with_rows({"a"}),
       {table(lm::CellEdited{"2-4", 0, 5}), table(lm::CellEdited{"4-x", 0, 5})},
       {"a"},
       std::nullopt,
       [](const MergePanel& p) {
         // The cell keeps the text as it was typed, even though it is no valid range. The count
         // next to it stays at the last accepted one: 2-4 means pages 2, 3 and 4, so 3 and not the
         // row's full 10.
         EXPECT_EQ(p.list.rows[0].page_ranges, "4-x");
         EXPECT_EQ(p.list.rows[0].selected_pages, 3u);
       }},
      {"an edit of another column or row",
       with_rows({"a"}),
       {table(lm::CellEdited{"2-4", 0, 3}), table(lm::CellEdited{"2-4", 1, 5})},
       {"a"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_EQ(p.list.rows[0].page_ranges, ""); }},
      {"selecting a row beyond the table", with_rows({"a"}, 0), {table(lm::SelectRow{4})}, {"a"}, 0},
      {"the pace and reverse cells are not Merge's",
       with_rows({"a"}),
       {table(lm::RowTextEdited{"3", 0}), table(lm::RowToggled{0})},
       {"a"},
       std::nullopt},
      {"loaded rows appended in their order",
       loading,
       {ft::FilesLoaded<FileInfo>{{file_row("z"), file_row("y")}}},
       {"a", "z", "y"},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_FALSE(p.loading); }},
      {"loaded rows go to their sorted places, over the moves made by hand",
       sorted,
       {ft::MoveDown{}, ft::FilesLoaded<FileInfo>{{file_row("bb")}}},
       {"a", "b", "bb", "c"},
       1},
      {"hover on",
       with_rows({}),
       {ft::FileHovered{true}},
       {},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_TRUE(p.drag_hover); }},
      {"hover off",
       hovering,
       {ft::FileHovered{false}},
       {},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_FALSE(p.drag_hover); }},
      {"a dropped text file only clears the hover look",
       hovering,
       {ft::FileDropped{"/tmp/notes.txt"}},
       {},
       std::nullopt,
       [](const MergePanel& p) {
         // A drop ends the hover look whatever the file is. Only the load depends on the
         // extension, so a text file leaves `loading` off.
         EXPECT_FALSE(p.drag_hover);
         EXPECT_FALSE(p.loading);
       }},
      {"a cancelled several-PDF dialog starts no load",
       with_rows({}),
       {ft::FilesPicked{}},
       {},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_FALSE(p.loading); }},
      {"a cancelled list-file dialog starts no load",
       with_rows({}),
       {ft::ListFilePicked{}},
       {},
       std::nullopt,
       [](const MergePanel& p) { EXPECT_FALSE(p.loading); }},
      {"a refused reset", with_rows({"a"}, 0), {ft::ClearSettingsConfirmed{false}}, {"a"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, since the cases are const and merge_update changes the panel in place.
    MergePanel panel = c.panel;
    // Each message here must finish within the update. One that started background work would
    // return a task and fail at this point, even if the table came out right.
    for (const MergeMessage& message : c.messages) EXPECT_TRUE(merge_update(panel, message).is_none());
    EXPECT_EQ(names(panel.list), c.rows);
    EXPECT_EQ(panel.list.selected, c.selected);
    c.check(panel);
  }
}

// Encrypts locked.pdf and is typed as the right password. The tests' wrong one, "guess", must stay
// different from it.
constexpr const char* password = "open sesame";

// Real files in a folder of their own, and the settings file beside them.
class FileTableLoads : public ::testing::Test {
 protected:
  void SetUp() override {
    // Redirected first, so that a test that saves output settings writes into its own folder and
    // not into the settings of whoever runs the tests.
    override_settings_directory(dir_.path());
    // The files have 1, 3 and 2 pages. As the counts differ, a test can tell from a row's pages
    // that the right file was opened.
    fixtures::write_file(one(), fixtures::make_pdf({.pages = 1}));
    fixtures::write_file(three(), fixtures::make_pdf({.pages = 3}));
    fixtures::write_file(locked(), fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 2}), fixtures::Cipher::Aes128,
                                                         password, "owner"));
    fixtures::write_file(notes(), "just notes\n");
  }
  void TearDown() override {
    // The settings directory and the language are not part of the fixture and would outlast it.
    // Without this the next test in the process would start with what this one left behind.
    override_settings_directory(std::nullopt);
    set_locale(Language::English);
  }

  fs::path one() const { return dir_ / "one.pdf"; }
  // The capitals are deliberate: each test that loads this file also shows that the extension is
  // accepted in any case.
  fs::path three() const { return dir_ / "THREE.PDF"; }
  fs::path locked() const { return dir_ / "locked.pdf"; }
  fs::path notes() const { return dir_ / "notes.txt"; }

  // Returns the task without taking its answer. A test can hold it, send other messages first and
  // hand the answer in later, which is how the late answers below are staged.
  Task send(MergeMessage message) { return merge_update(panel_, std::move(message)); }
  // Sends the message and hands its task's one answer back to the page.
  Task send_and_answer(MergeMessage message) {
    Task task = send(std::move(message));
    EXPECT_FALSE(task.is_none());
    // An empty task has no answer to take, so after the failed expectation the helper stops here
    // rather than ask only_message for one.
    if (task.is_none()) return task;
    return send(only_message(std::move(task)));
  }
  void load(std::vector<fs::path> paths) {
    // Starts behind the dialog, with the paths as if already picked, and returns when the rows are
    // in the table. They join the rows already there, and the answer itself must not start another
    // task.
    EXPECT_TRUE(send_and_answer(ft::FilesPicked{std::move(paths)}).is_none());
  }
  // Opens the prompt on `row`, types the password and submits it: the task that tries it.
  Task submit(std::size_t row, const std::string& typed) {
    // Opening the prompt and typing never need a task. Only the submit may return one, and it
    // returns none when `row` is beyond the table.
    EXPECT_TRUE(send(table(lm::OpenPasswordPrompt{row})).is_none());
    EXPECT_TRUE(send(table(lm::PasswordInput{typed})).is_none());
    return send(table(lm::SubmitPassword{}));
  }
  // Runs the page's Run to its end in the toolkit's loop, as the window would.
  void finish_run() {
    testing::PageLoop<MergePanel, MergeMessage> loop(merge_update);
    // The loop works on a panel of its own, so the fixture's is moved in and, once the run has
    // ended, moved back. Between the two moves panel_ must not be used.
    loop.panel() = std::move(panel_);
    loop.dispatch(pm::Run{});
    // The operation's end sends no message: the loop is polled until it is seen.
    EXPECT_TRUE(testing::eventually([&] {
      loop.process();
      // Both have to be over: the page's own running flag and the operation behind it. Leaving on
      // the first alone could take the panel out of the loop while the operation still works.
      return !loop.panel().run.running && !operation_busy(loop.panel().run);
    }));
    panel_ = std::move(loop.panel());
  }

  // The test framework builds a new fixture for each test, so neither files nor saved settings
  // pass from one test to the next.
  fixtures::TempDir dir_;
  MergePanel panel_ = merge_columns();
};

TEST_F(FileTableLoads, AddFilesAsksForPdfFilesAndLoadsThePickedOnesInTheirOrder) {
  toolkit::dialog::TestDialogs dialogs;
  testing::TaskMessages<MergeMessage> dialog(send(ft::AddFiles{}));
  // An assertion that stops the test, because front() on an empty list of requests below would be
  // undefined.
  ASSERT_TRUE(dialogs.wait_for_open());
  EXPECT_EQ(dialogs.requests().front().title, tr("dialog.select_pdf_files"));
  EXPECT_EQ(dialogs.requests().front().filter->extensions, std::vector<std::string>{"pdf"});
  // The missing file stands between two good ones, to show that one failure neither ends the load
  // nor changes the order of the rest.
  dialogs.choose({three(), dir_ / "missing.pdf", one()});
  const MergeMessage picked = dialog.only();
  ASSERT_TRUE(std::holds_alternative<ft::FilesPicked>(picked));

  ::testing::internal::CaptureStderr();
  Task load = send(picked);
  // Set as soon as the paths are handled, before the answer is taken. It is off again only after
  // the loaded rows have come back.
  EXPECT_TRUE(panel_.loading);
  EXPECT_TRUE(send(only_message(std::move(load))).is_none());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("failed to load PDF: "), std::string::npos) << errors;
  EXPECT_EQ(names(panel_.list), (Names{"THREE.PDF", "one.pdf"}));
  EXPECT_EQ(panel_.list.rows[0].pages, 3u);
  EXPECT_FALSE(panel_.loading);
}

TEST_F(FileTableLoads, APdfDroppedInCapitalsIsLoadedAndTheHoverLookEnds) {
  panel_.drag_hover = true;
  EXPECT_TRUE(send_and_answer(ft::FileDropped{three()}).is_none());
  EXPECT_EQ(names(panel_.list), Names{"THREE.PDF"});
  EXPECT_FALSE(panel_.drag_hover);
  EXPECT_FALSE(panel_.loading);
}

TEST_F(FileTableLoads, AListFileLoadsItsPathsAndAnUnreadableOneOnlyWritesItsLine) {
  {
    toolkit::dialog::TestDialogs dialogs;
    testing::TaskMessages<MergeMessage> dialog(send(ft::AddFromList{}));
    ASSERT_TRUE(dialogs.wait_for_open());
    EXPECT_EQ(dialogs.requests().front().title, tr("dialog.select_list_file"));
    dialogs.cancel();
    // Cancelling still gives an answer, a ListFilePicked without a path. The table of cases above
    // shows that it starts no load.
    EXPECT_EQ(dialog.only(), MergeMessage{ft::ListFilePicked{}});
  }
  // Covers a comment line, an empty line, a path followed by a comma and more text, and a bare
  // path. Only the two paths become rows, and what follows the comma is not taken as part of the
  // path.
  const fs::path list = fixtures::write_file(
      dir_ / "inputs.csv", "# my files\n\n" + one().string() + ", the first\n" + three().string() + "\n");
  EXPECT_TRUE(send_and_answer(ft::ListFilePicked{list}).is_none());
  EXPECT_EQ(names(panel_.list), (Names{"one.pdf", "THREE.PDF"}));
  EXPECT_FALSE(panel_.loading);

  // These bytes are not valid UTF-8 text. The length is passed along, so the string has exactly
  // these three bytes.
  const fs::path broken = fixtures::write_file(dir_ / "broken.txt", std::string("\xff\xfe\n", 3));
  ::testing::internal::CaptureStderr();
  // A list that can't be read still sends its answer back. The page needs it to end the loading
  // state; the two rows from before stay.
  EXPECT_TRUE(send_and_answer(ft::ListFilePicked{broken}).is_none());
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(errors.starts_with("failed to read list file " + broken.string() + ": ")) << errors;
  EXPECT_EQ(panel_.list.rows.size(), 2u);
  EXPECT_FALSE(panel_.loading);
}

TEST_F(FileTableLoads, AWrongPasswordIsRefusedInThePromptAndTheRightOneUnlocksTheRow) {
  load({locked(), one()});
  // A file that needs a password is not a failed load: it gets its row, marked as locked, and
  // waits for the prompt.
  ASSERT_EQ(panel_.list.rows[0].lock, LockState::Locked);

  Task wrong = submit(0, "guess");
  EXPECT_FALSE(wrong.is_none()) << "the password is tried off the GUI thread";
  // Until the answer comes back the prompt shows no verdict.
  EXPECT_FALSE(panel_.prompt.error);
  EXPECT_TRUE(send(only_message(std::move(wrong))).is_none());
  // The refused prompt stays open on its row with the typed text, so the user can correct it.
  // Nothing is stored and the row stays locked.
  EXPECT_EQ(panel_.prompt.row, 0u);
  EXPECT_EQ(panel_.prompt.text, "guess");
  EXPECT_EQ(panel_.prompt.error, tr("password.incorrect"));
  EXPECT_TRUE(panel_.passwords.empty());
  EXPECT_EQ(panel_.list.rows[0].lock, LockState::Locked);

  EXPECT_TRUE(send(table(lm::PasswordInput{password})).is_none());
  EXPECT_FALSE(panel_.prompt.error) << "typing clears the refusal";
  EXPECT_TRUE(send(only_message(send(table(lm::SubmitPassword{})))).is_none());
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_EQ(panel_.list.rows[0].lock, LockState::Unlocked);
  // The successful try also brings the page count, 2 as written in SetUp.
  EXPECT_EQ(panel_.list.rows[0].pages, 2u);
  EXPECT_EQ(pdf_core::lookup_password(panel_.passwords, locked()), password);
  EXPECT_EQ(names(panel_.list), (Names{"locked.pdf", "one.pdf"}));
}

TEST_F(FileTableLoads, AnAnswerThatArrivesLaterFindsItsRowByItsFile) {
  load({locked(), one(), three()});
  Task pending = submit(0, password);
  // While the file is being opened the user moves its row down: the prompt no longer names it.
  panel_.list.selected = 0;
  EXPECT_TRUE(send(ft::MoveDown{}).is_none());
  // The prompt names its row by index. After the move, index 0 is one.pdf, so a prompt left open
  // would ask for the password of the wrong file.
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_TRUE(send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(panel_.list), (Names{"one.pdf", "locked.pdf", "THREE.PDF"}));
  // The answer was asked for at row 0 but takes effect at row 1, where locked.pdf is now. Going by
  // the old index would have marked one.pdf.
  EXPECT_EQ(panel_.list.rows[1].lock, LockState::Unlocked);
  EXPECT_EQ(panel_.list.rows[0].lock, LockState::Unencrypted) << "the row now at the old position is untouched";
  EXPECT_TRUE(pdf_core::lookup_password(panel_.passwords, locked()));

  // A prompt opened on another file meanwhile stays open when an answer for this one comes.
  Task again = submit(1, password);
  EXPECT_TRUE(send(table(lm::OpenPasswordPrompt{2})).is_none());
  EXPECT_TRUE(send(only_message(std::move(again))).is_none());
  // An answer may close only the prompt of its own file. This one is for locked.pdf in row 1,
  // while the user is already at THREE.PDF in row 2.
  EXPECT_EQ(panel_.prompt.row, 2u);
}

TEST_F(FileTableLoads, AnAnswerForAFileThatLeftTheTableIsDropped) {
  load({locked(), one()});
  Task pending = submit(0, password);
  panel_.list.selected = 0;
  EXPECT_TRUE(send(ft::RemoveSelected{}).is_none());
  // Removing the row closes its prompt as well, so the late answer finds neither a row nor a
  // prompt.
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_TRUE(send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(panel_.list), Names{"one.pdf"});
  EXPECT_TRUE(panel_.passwords.empty()) << "nothing is kept for a file no longer listed";

  // A refusal for a file whose prompt was closed goes nowhere.
  load({locked()});
  // The table now holds one.pdf and, loaded again, locked.pdf, hence row 1.
  Task refused = submit(1, "guess");
  EXPECT_TRUE(send(ft::ClosePasswordPrompt{}).is_none());
  EXPECT_TRUE(send(only_message(std::move(refused))).is_none());
  EXPECT_FALSE(panel_.prompt.is_open());
  EXPECT_FALSE(panel_.prompt.error);
}

TEST_F(FileTableLoads, APromptOnARowBeyondTheTableAnswersInvalidRow) {
  load({one()});
  // With one row in the table, 5 names no file to try. The error is set at once in the prompt,
  // without background work, and the prompt stays open until it is closed.
  EXPECT_TRUE(submit(5, password).is_none());
  EXPECT_EQ(panel_.prompt.error, tr("common.invalid_row"));
  EXPECT_TRUE(send(ft::ClosePasswordPrompt{}).is_none());
  EXPECT_FALSE(panel_.prompt.is_open());
}

TEST_F(FileTableLoads, ClearFilesKeepsThePasswordsAndTheResetForgetsThem) {
  load({locked()});
  // The right password unlocks the row and is stored under the file, not in the row. That is why
  // it outlasts ClearFiles on the next line.
  EXPECT_TRUE(send(only_message(submit(0, password))).is_none());
  EXPECT_TRUE(send(ft::ClearFiles{}).is_none());
  load({locked()});
  EXPECT_EQ(panel_.list.rows[0].lock, LockState::Locked) << "the loader knows no passwords";
  panel_.destination = (dir_ / "out.pdf").string();
  finish_run();
  // The run opens the file with the stored password although its row still shows it as locked. The
  // 2 fits the two pages of the only file listed.
  EXPECT_EQ(panel_.run.status_text, merge_done_text(panel_, 2)) << "the stored password is enough to run";

  EXPECT_TRUE(send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(panel_.passwords.empty());
  EXPECT_TRUE(panel_.list.rows.empty());
}

TEST_F(FileTableLoads, ClearSettingsAsksFirstAndTheResetReadsTheOutputDefaultsAgain) {
  {
    toolkit::dialog::TestDialogs dialogs;
    testing::TaskMessages<MergeMessage> question(send(ft::ClearSettings{}));
    ASSERT_TRUE(dialogs.wait_for_open());
    EXPECT_EQ(dialogs.requests().front().title, tr("dialog.clear_settings_title"));
    EXPECT_EQ(dialogs.requests().front().description, tr("merge.clear_body"));
    dialogs.answer_yes();
    // The question changes nothing by itself: the yes comes back as a message, and the reset
    // happens only when that is sent.
    EXPECT_EQ(question.only(), MergeMessage{ft::ClearSettingsConfirmed{true}});
  }
  load({one(), three()});
  panel_.list.selected = 1;
  panel_.destination = "/tmp/x.pdf";
  panel_.acroforms = pdf_core::AcroFormPolicy::Flatten;
  panel_.bookmarks = pdf_core::BookmarksPolicy::Discard;
  // The page starts with these two sections open and the advanced one closed. Each is set to the
  // opposite, since a value already at its default could not show that the reset works.
  panel_.show_merge_settings = panel_.show_destination = false;
  panel_.show_advanced = true;
  panel_.run.status_text = "old";
  OutputSettings output;
  output.compression = pdf_core::Compression::Uncompress;
  output.pdf_version = pdf_core::PdfVersion::V1_7;
  output.overwrite = true;
  output.default_prefix = "ignored_";
  // Has to be on disk before the reset, which reads the saved settings. If saving failed, the
  // comparisons below would mean nothing.
  ASSERT_EQ(save_output_settings(output), SaveOutcome::Saved);

  EXPECT_TRUE(send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(panel_.list.rows.empty());
  EXPECT_FALSE(panel_.list.selected);
  EXPECT_EQ(panel_.list.columns, merge_columns().list.columns);
  // The destination ends up empty although a default prefix was saved: the reset does not build a
  // file name from it.
  EXPECT_EQ(panel_.destination, "");
  EXPECT_EQ(panel_.acroforms, pdf_core::AcroFormPolicy::MergeFields);
  EXPECT_EQ(panel_.bookmarks, pdf_core::BookmarksPolicy::Retain);
  EXPECT_TRUE(panel_.show_merge_settings);
  EXPECT_TRUE(panel_.show_destination);
  EXPECT_FALSE(panel_.show_advanced);
  EXPECT_FALSE(panel_.run.status_text);
  // These three come from the settings just saved, while the merge policies above go back to fixed
  // defaults.
  EXPECT_EQ(panel_.compression, pdf_core::Compression::Uncompress);
  EXPECT_EQ(panel_.pdf_version, pdf_core::PdfVersion::V1_7);
  EXPECT_TRUE(panel_.overwrite);
}

TEST_F(FileTableLoads, AResetWhileFilesLoadGetsTheirRowsAfterwards) {
  Task pending = send(ft::FilesPicked{{one()}});
  EXPECT_TRUE(panel_.loading);
  EXPECT_TRUE(send(ft::ClearSettingsConfirmed{true}).is_none());
  // The reset ends the loading state but does not call off the load. Its answer is still accepted
  // afterwards and adds its row to the emptied table.
  EXPECT_FALSE(panel_.loading);
  EXPECT_TRUE(send(only_message(std::move(pending))).is_none());
  EXPECT_EQ(names(panel_.list), Names{"one.pdf"});
}

// The reset keeps a run that is still going: otherwise a second run could start on the same
// destination while the first still writes it, and the exit question would not see the first.
TEST_F(FileTableLoads, AResetDuringARunKeepsTheRunUntilItsOperationEnds) {
  // Puts the page into the running state without a real operation, so the test decides when the
  // run ends.
  start_run(panel_.run);
  // Kept to play the operation's part later: clearing this copy must be seen by the panel's own
  // run state.
  const pdf_core::RunFlag job_flag = panel_.run.run_flag;
  panel_.run.status_text = "Merging…";
  panel_.show_advanced = true;
  EXPECT_TRUE(send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_FALSE(panel_.show_advanced) << "the rest is reset";
  EXPECT_TRUE(panel_.run.running);
  EXPECT_TRUE(counts_as_running(panel_.run));
  EXPECT_EQ(panel_.run.status_text, "Merging…");

  panel_.destination = (dir_ / "out.pdf").string();
  EXPECT_TRUE(send(pm::Run{}).is_none()) << "no second run while the first one writes";
  EXPECT_TRUE(send(pm::Cancel{}).is_none());
  // The reset must keep the very cancel flag the operation watches. With a fresh one, Cancel would
  // no longer stop anything.
  EXPECT_TRUE(panel_.run.cancel.is_set()) << "Cancel still reaches the kept run";
  // What the operation would do at its end. Only now may the page take a new run.
  pdf_core::clear_run_flag(pdf_core::RunFlag(job_flag));
  finish_run();
  // finish_run sends a Run of its own, and this text proves that it was accepted: the reset had
  // emptied the table, so there is nothing to merge.
  EXPECT_EQ(panel_.run.status_text, "no input files to merge");

  // With no run going, the reset replaces the run state too.
  EXPECT_TRUE(send(ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_FALSE(panel_.run.running);
  EXPECT_FALSE(panel_.run.status_text);
}

TEST(PdfPaths, OnlyTheExtensionPdfInAnyCaseCounts) {
  struct Case {
    const char* path;
    bool pdf;
  };
  // Only the text of the path counts; none of these files exist. A name that is nothing but ".pdf"
  // has no extension, a trailing slash leaves no file name, and of "archive.tar.pdf" only the last
  // part is looked at. The first entry names its type so that the others can be plain braces.
  for (const Case c : {Case{"/a/b.pdf", true},
                       {"/a/B.PDF", true},
                       {"c.Pdf", true},
                       {"/a/b.pdfx", false},
                       {"/a/b.pd", false},
                       {"/a/b", false},
                       {"/a/.pdf", false},
                       {"/a/b.pdf/", false},
                       {"/a/b.txt", false},
                       {"archive.tar.pdf", true}}) {
    EXPECT_EQ(is_pdf_path(c.path), c.pdf) << c.path;
  }
}

}  // namespace
}  // namespace vintrelsheaf
