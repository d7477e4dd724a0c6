// The Mix page's own update: the pace and reverse cells, its destination and output options (its
// Run checks are in page_run_checks_test.cpp), the record handed to the core, the outcome lines, the reset during a
// run, and real runs of generated files through the operation stream, one file added twice and
// unlocked by its password, one run cancelled on its way.
#include "panels/mix/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "support/page_runs.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace pm = panel_message;
namespace xm = mix_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using pdf_core::MixInput;
using testing::file_row;

// A row before any edit: pace 1 and not reversed. Tests that need other values set them on the row
// afterwards.
MixInput mix_row(std::string name, std::uint32_t pages = 10, LockState lock = LockState::Unencrypted) {
  return MixInput{file_row(std::move(name), 1000, pages, 0, lock), 1, false};
}

// Puts the rows straight into the table without a FilesLoaded message, so a test starts from
// exactly the rows it names.
MixPanel with_rows(std::vector<MixInput> rows) {
  MixPanel panel = mix_columns();
  panel.list.rows = std::move(rows);
  return panel;
}

TEST(MixUpdate, APaceCellStoresTheNumberItReadsAsWhenItIsAtLeastTwoElseOne) {
  struct Case {
    std::string text;
    std::uint32_t pace;
  };
  // Blanks around the number are dropped, the no-break, ideographic and em spaces included, and
  // one leading plus and leading zeros are accepted. A second plus, an inner blank or a trailing
  // letter rejects the whole text, so "3x" gives 1 and not 3. 4294967295 is the largest value 32
  // bits hold; one more gives 1 instead of wrapping to 0.
  for (const Case& c : {Case{"", 1},
                        {"0", 1},
                        {"1", 1},
                        {"2", 2},
                        {"+3", 3},
                        {" 7 ", 7},
                        {"\t12\u00a0", 12},
                        {"\u30009\u2003", 9},
                        {"x", 1},
                        {"3x", 1},
                        {"-2", 1},
                        {"+", 1},
                        {"++3", 1},
                        {"1 2", 1},
                        {"0007", 7},
                        {"4294967295", 4294967295u},
                        {"4294967296", 1},
                        {"99999999999999999999", 1}}) {
    SCOPED_TRACE("\"" + c.text + "\"");
    MixPanel panel = with_rows({mix_row("a.pdf"), mix_row("b.pdf")});
    // No case expects 5, so a rejected text must be seen to set the pace to 1; leaving the old
    // pace in place would fail.
    panel.list.rows[1].pace = 5;
    EXPECT_TRUE(mix_update(panel, xm::PaceEdited{1, c.text}).is_none());
    EXPECT_EQ(panel.list.rows[1].pace, c.pace);
    EXPECT_EQ(panel.list.rows[0].pace, 1u) << "the other row keeps its pace";
    // The cell shows the stored pace, not the text typed.
    EXPECT_EQ(edit_text(panel.list.rows[1]), std::to_string(c.pace));
  }
}

TEST(MixUpdate, PaceAndReverseOfARowPastTheTableChangeNothing) {
  MixPanel panel = with_rows({mix_row("a.pdf")});
  const MixPanel before = panel;
  // With one row, index 1 is the first one out of range, where a bounds check that is off by one
  // would show.
  EXPECT_TRUE(mix_update(panel, xm::PaceEdited{1, "4"}).is_none());
  EXPECT_TRUE(mix_update(panel, xm::ReverseToggled{1}).is_none());
  // Comparing the whole list also catches a row added or a selection moved by the stray messages.
  EXPECT_EQ(panel.list, before.list);
}

TEST(MixUpdate, ReverseFlipsItsOwnRowOnly) {
  MixPanel panel = with_rows({mix_row("a.pdf"), mix_row("b.pdf")});
  // The message carries only the row and no wanted state, so the update flips what is stored and
  // sending it twice brings the row back to forward.
  EXPECT_TRUE(mix_update(panel, xm::ReverseToggled{0}).is_none());
  EXPECT_TRUE(panel.list.rows[0].reverse);
  EXPECT_FALSE(panel.list.rows[1].reverse);
  EXPECT_TRUE(check_value(panel.list.rows[0])) << "the checkbox shows it";
  EXPECT_TRUE(mix_update(panel, xm::ReverseToggled{0}).is_none());
  EXPECT_FALSE(panel.list.rows[0].reverse);
}

TEST(MixUpdate, TheTablesPaceAndReverseCellsBecomeThePagesOwnMessages) {
  struct Case {
    std::string name;
    ListMessage event;
    MixMessage message;
  };
  // Only the row text and row toggle events are translated; the others are wrapped unchanged for
  // the shared table. The table's event holds the text before the row and PaceEdited the row
  // before the text, so {"3", 2} becomes {2, "3"}.
  const std::vector<Case> cases = {
      {"the pace cell", lm::RowTextEdited{"3", 2}, xm::PaceEdited{2, "3"}},
      {"the reverse checkbox", lm::RowToggled{1}, xm::ReverseToggled{1}},
      {"a page-range cell", lm::CellEdited{"1-2", 0, 5}, ft::Table{lm::CellEdited{"1-2", 0, 5}}},
      {"a click on a row", lm::SelectRow{4}, ft::Table{lm::SelectRow{4}}},
      {"the Delete key", lm::RemoveSelected{}, ft::Table{lm::RemoveSelected{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(mix_table_message(c.event), c.message) << c.name;
}

TEST(MixUpdate, AddingTheSameFileTwiceGivesTwoRowsWithTheirOwnPaceAndDirection) {
  MixPanel panel = mix_columns();
  const FileInfo file = file_row("a.pdf", 1000, 6);
  // The two loads carry the same path, and the second must add a row and not be dropped as a
  // duplicate.
  EXPECT_TRUE(mix_update(panel, ft::FilesLoaded<MixInput>{{MixInput{file, 1, false}}}).is_none());
  EXPECT_TRUE(mix_update(panel, ft::FilesLoaded<MixInput>{{MixInput{file, 1, false}}}).is_none());
  ASSERT_EQ(panel.list.rows.size(), 2u);
  // The edits take the route of real table events, through mix_table_message. Each touches one
  // row, so the checks below can tell whether anything spilled over to the other row of the same
  // file.
  EXPECT_TRUE(mix_update(panel, mix_table_message(lm::RowTextEdited{"3", 0})).is_none());
  EXPECT_TRUE(mix_update(panel, mix_table_message(lm::RowToggled{1})).is_none());
  EXPECT_TRUE(mix_update(panel, mix_table_message(lm::CellEdited{"1-2", 0, 5})).is_none());
  EXPECT_EQ(panel.list.rows[0].pace, 3u);
  EXPECT_FALSE(panel.list.rows[0].reverse);
  EXPECT_EQ(panel.list.rows[0].file.selected_pages, 2u);
  EXPECT_EQ(panel.list.rows[1].pace, 1u);
  EXPECT_TRUE(panel.list.rows[1].reverse);
  EXPECT_EQ(panel.list.rows[1].file.selected_pages, 6u);

  // The file's password opens both rows; each keeps its pace and direction, and its page ranges
  // start again from all pages, as for a file loaded anew.
  FileInfo unlocked = file;
  unlocked.lock = LockState::Unlocked;
  // The reload names the file by its path and not by a row index, which is how a single message
  // reaches both rows.
  EXPECT_TRUE(mix_update(panel, ft::RowReloaded{RowReload{file.path, unlocked}, "pw"}).is_none());
  EXPECT_EQ(panel.list.rows[0], (MixInput{unlocked, 3, false}));
  EXPECT_EQ(panel.list.rows[1], (MixInput{unlocked, 1, true}));
}

TEST(MixUpdate, OptionMessagesSetTheirFieldsAndNothingElse) {
  struct Case {
    std::string name;
    std::vector<MixMessage> messages;
    std::function<void(const MixPanel&)> check;
  };
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  // Each case applies its messages in order to a new panel. OutputOptionSelected holds the list
  // first and the index second: list 0 is the compression, list 1 the PDF version. A
  // DestinationPicked without a path stands for the cancelled dialog.
  const std::vector<Case> cases = {
      {"list 1 index 0 is PDF 1.3",
       {pm::OutputOptionSelected{1, 0}},
       [](const MixPanel& p) { EXPECT_EQ(p.pdf_version, PdfVersion::V1_3); }},
      {"list 0 index 1 is Neutral",
       {pm::OutputOptionSelected{0, 1}},
       [](const MixPanel& p) { EXPECT_EQ(p.compression, Compression::Neutral); }},
      {"overwrite", {pm::OverwriteToggled{true}}, [](const MixPanel& p) { EXPECT_TRUE(p.overwrite); }},
      {"the section toggles",
       {pm::ToggleDestinationSection{}, pm::ToggleAdvanced{}},
       [](const MixPanel& p) {
         // One toggle each leaves these values, so a new panel starts with the destination section
         // open and the advanced options hidden.
         EXPECT_FALSE(p.show_destination);
         EXPECT_TRUE(p.show_advanced);
       }},
      {"a typed destination is kept as typed",
       {pm::DestinationEdited{" /tmp/a b.pdf "}},
       [](const MixPanel& p) { EXPECT_EQ(p.destination, " /tmp/a b.pdf "); }},
      {"a picked destination",
       {pm::DestinationEdited{"x"}, pm::DestinationPicked{fs::path("/tmp/out/m.pdf")}},
       [](const MixPanel& p) { EXPECT_EQ(p.destination, "/tmp/out/m.pdf"); }},
      {"a cancelled save dialog keeps the text",
       {pm::DestinationEdited{"x"}, pm::DestinationPicked{}},
       [](const MixPanel& p) { EXPECT_EQ(p.destination, "x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MixPanel panel = mix_columns();
    for (const MixMessage& message : c.messages) EXPECT_TRUE(mix_update(panel, message).is_none());
    c.check(panel);
    // Changing an option must not write to the status line, which belongs to the run.
    EXPECT_FALSE(panel.run.status_text);
  }
}

TEST(MixUpdate, TheRunHandsTheRowsWithTheirPacesAndDirectionsAndTheDestinationAsTypedToTheCore) {
  MixPanel panel = with_rows({mix_row("b.pdf"), mix_row("a.pdf", 5, LockState::Locked)});
  panel.list.rows[0].file.page_ranges = "2-3";
  panel.list.rows[0].pace = 4;
  panel.list.rows[1].reverse = true;
  // Passwords are stored by file path, so rows that show the same file share one entry.
  store_password(panel.passwords, panel.list.rows[1].file.path, "pw");
  panel.destination = "\t/tmp/out/mixed.pdf \n";
  panel.overwrite = true;
  panel.compression = pdf_core::Compression::Uncompress;
  panel.pdf_version = pdf_core::PdfVersion::V2_0;
  // The run is started before the options are built, so that the record can take the token of this
  // run.
  start_run(panel.run);

  const pdf_core::MixOptions options = mix_options(panel);
  EXPECT_EQ(options.inputs, panel.list.rows);
  EXPECT_EQ(options.output, fs::path("\t/tmp/out/mixed.pdf \n")) << "blanks and all";
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.overwrite);
  EXPECT_EQ(options.compression, pdf_core::Compression::Uncompress);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V2_0);
  EXPECT_FALSE(options.progress);
  // Cancelling after the record was made shows that its token shares state with the run: a mere
  // snapshot would still read as not set.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set()) << "the record holds the run's own token";
}

// The done line names the file the run wrote, not what the field holds when the run ends.
TEST(MixUpdate, TheDoneLineNamesTheRunsDestinationAfterTheFieldWasEditedOrTheSettingsCleared) {
  MixPanel panel = with_rows({mix_row("a.pdf")});
  panel.destination = "/tmp/out/first.pdf";
  // The returned work is dropped and the Finished message is sent by hand below, so the page
  // counts 4 and 2 are simply the test's own numbers.
  ASSERT_FALSE(mix_update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(mix_update(panel, pm::DestinationEdited{"/tmp/out/second.pdf"}).is_none());
  EXPECT_TRUE(mix_update(panel, pm::Finished<std::uint32_t>{4u}).is_none());
  // Only the last part of the path appears in the line: /tmp/out/first.pdf is shown as first.pdf.
  EXPECT_EQ(panel.run.status_text, "Done — 4 pages interleaved into first.pdf");

  panel.run.run_flag = {};  // the first run's operation has ended
  panel.destination = "/tmp/out/third.pdf";
  ASSERT_FALSE(mix_update(panel, pm::Run{}).is_none());
  // Clearing empties the rows and the destination in the middle of a run, so the done line below
  // can take its name only from what was kept when the run started.
  EXPECT_TRUE(mix_update(panel, ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(panel.list.rows.empty());
  EXPECT_EQ(panel.destination, "");
  EXPECT_TRUE(panel.run.running) << "the run still going keeps its running state";
  EXPECT_TRUE(mix_update(panel, pm::Finished<std::uint32_t>{2u}).is_none());
  EXPECT_EQ(panel.run.status_text, "Done — 2 pages interleaved into third.pdf");
  cancel_run(panel.run);
}

// Used both to encrypt the fixtures and to answer the prompt; the unlocking steps depend on the
// two being equal.
constexpr const char* password = "mix me";

// Drives mix_update through the message loop of PageRuns, starting from an empty panel. Files are
// really read and written in dir_, so these tests wait for results where the tests above send them
// by hand.
class MixRuns : public testing::PageRuns<MixPanel, MixMessage> {
 protected:
  MixRuns() : PageRuns(mix_update, mix_columns()) {}
  // Sends table events through the same translation as the page, so a test can write lm:: events
  // for pace and reverse too.
  void table(ListMessage event) { loop_.dispatch(mix_table_message(std::move(event))); }
};

// Rows: the locked file A (4 pages) twice and B (3 pages). A's first row takes pages 1-3 two at a
// time, B goes last to first, A's second row all four pages last to first:
// turn 1: A1 A2 | B3 | A4; turn 2: A3 | B2 | A3; turn 3: B1 | A2; turn 4: A1.
TEST_F(MixRuns, AFileAddedTwiceAndUnlockedByItsPasswordIsInterleavedByEachRowsPaceAndDirection) {
  const fs::path a =
      fixtures::write_file(dir_ / "a.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 4, .label = "Alpha"}),
                                                                 fixtures::Cipher::Aes128, password, "o"));
  const fs::path b = fixtures::write_file(dir_ / "b.pdf", fixtures::make_pdf({.pages = 3, .label = "Beta"}));
  // File A becomes rows 0 and 2, with B between them; the row numbers below rely on this order.
  load({a, b, a});
  ASSERT_EQ(panel().list.rows.size(), 3u);
  EXPECT_EQ(panel().list.rows[0].file.lock, LockState::Locked);

  // Direction and pace are set before the unlock on purpose, to show that both survive the reload
  // of their rows.
  table(lm::RowToggled{2});
  table(lm::RowTextEdited{" +2 ", 0});
  // The prompt is opened on row 2 only, yet row 0 must be unlocked by the same answer.
  table(lm::OpenPasswordPrompt{2});
  table(lm::PasswordInput{password});
  table(lm::SubmitPassword{});
  // The password is checked outside the dispatch call, so the lock states can be read only once
  // the prompt has closed.
  ASSERT_TRUE(run_until([](const MixPanel& p) { return !p.prompt.is_open(); }));
  EXPECT_EQ(panel().list.rows[0].file.lock, LockState::Unlocked) << "both rows of the file are unlocked";
  EXPECT_EQ(panel().list.rows[2].file.lock, LockState::Unlocked);
  EXPECT_EQ(panel().list.rows[0].pace, 2u);
  EXPECT_TRUE(panel().list.rows[2].reverse);

  // The range is typed only after the unlock, because reloading a row puts its page ranges back to
  // all pages.
  table(lm::CellEdited{"1-3", 0, 5});
  table(lm::RowToggled{1});
  const fs::path output = dir_ / "mixed.pdf";
  loop_.dispatch(pm::DestinationEdited{output.string() + " "});
  loop_.dispatch(pm::Run{});
  EXPECT_TRUE(panel().run.running);
  ASSERT_TRUE(ended());
  loop_.process();

  // The destination goes on as typed, its trailing blank too.
  const fs::path written = output.string() + " ";
  // Ten pages are three from the first row's range, three from B and all four from A's second row.
  EXPECT_EQ(panel().run.status_text, "Done — 10 pages interleaved into mixed.pdf ");
  EXPECT_FALSE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 1);
  const fixtures::CheckResult check = fixtures::qpdf_check(written);
  EXPECT_TRUE(check.ok) << check.output;
  // Alpha 1 to 3 appear twice because both rows of A give them. Alpha 4 appears once, as the first
  // row's range ends at page 3.
  EXPECT_EQ(fixtures::page_texts(written),
            (std::vector<std::string>{"Alpha 1", "Alpha 2", "Beta 3", "Alpha 4", "Alpha 3", "Beta 2", "Alpha 3",
                                      "Beta 1", "Alpha 2", "Alpha 1"}));
  // The exact listing also shows that the run leaves no temporary file beside its output, and none
  // under the name without the blank.
  EXPECT_EQ(dir_.file_names(), (std::vector<std::string>{"a.pdf", "b.pdf", "mixed.pdf "}));
}

// A file unlocked once and added again after the table was cleared comes back locked, its password
// still stored, so Run does not ask for it; its pages are interleaved like any unlocked row's.
TEST_F(MixRuns, ARowAddedLockedWhosePasswordIsStoredGivesItsPages) {
  const fs::path a =
      fixtures::write_file(dir_ / "a.pdf", fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 4, .label = "Alpha"}),
                                                                 fixtures::Cipher::Aes256, password, "o"));
  const fs::path b = fixtures::write_file(dir_ / "b.pdf", fixtures::make_pdf({.pages = 3, .label = "Beta"}));
  load({a});
  table(lm::OpenPasswordPrompt{0});
  table(lm::PasswordInput{password});
  table(lm::SubmitPassword{});
  ASSERT_TRUE(run_until([](const MixPanel& p) { return !p.prompt.is_open(); }));
  // Clearing the files empties the table but keeps the stored passwords, which is what the rest of
  // the test depends on.
  loop_.dispatch(ft::ClearFiles{});
  load({a, b});
  ASSERT_EQ(panel().list.rows.size(), 2u);
  // Guards the point of the test: if the row came back unlocked, the run would no longer show that
  // a stored password is enough.
  ASSERT_EQ(panel().list.rows[0].file.lock, LockState::Locked);

  const fs::path output = dir_ / "mixed.pdf";
  loop_.dispatch(pm::DestinationEdited{output.string()});
  loop_.dispatch(pm::Run{});
  // If Run is refused, the status text holds the reason, so it is printed with the failure.
  ASSERT_TRUE(panel().run.running) << panel().run.status_text.value_or("");
  ASSERT_TRUE(ended());
  loop_.process();
  EXPECT_EQ(panel().run.status_text, "Done — 7 pages interleaved into mixed.pdf");
  EXPECT_FALSE(panel().run.status_is_error);
  // Both rows have pace 1 and take turns until B has given its third page; A then goes on alone
  // with Alpha 4.
  EXPECT_EQ(fixtures::page_texts(output),
            (std::vector<std::string>{"Alpha 1", "Beta 1", "Alpha 2", "Beta 2", "Alpha 3", "Beta 3", "Alpha 4"}));
}

TEST_F(MixRuns, AnExistingDestinationIsKeptAndTheCoresErrorIsShown) {
  const fs::path a = fixtures::write_file(dir_ / "a.pdf", fixtures::make_pdf({.pages = 2}));
  // The content is not a PDF, so any write by the run would change it and show in the last check.
  const fs::path output = fixtures::write_file(dir_ / "mixed.pdf", "keep me");
  load({a});
  loop_.dispatch(pm::DestinationEdited{output.string()});
  loop_.dispatch(pm::Run{});
  // Run is accepted and the refusal arrives as the result of the run, so the test waits for its
  // end before reading the status.
  ASSERT_TRUE(ended());
  loop_.process();
  ASSERT_TRUE(panel().run.status_text);
  EXPECT_NE(panel().run.status_text->find("already exists"), std::string::npos) << *panel().run.status_text;
  EXPECT_TRUE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 0);
  EXPECT_EQ(fixtures::read_file(output), "keep me");
}

}  // namespace
}  // namespace vintrelsheaf
