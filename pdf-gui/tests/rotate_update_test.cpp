// The Rotate page's own update: the rotation, output-folder and file-name messages, the output
// folder that follows the first file added (its Run checks are in page_run_checks_test.cpp), the
// record handed to the core, the batch summary lines, the reset, the stale messages of a cancelled
// run, and real runs of generated files through the operation stream: each angle and each page
// choice with per-row page ranges, a batch in which one file fails, and one in which every file
// fails.
#include "panels/rotate/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "batch_fixtures.hpp"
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
namespace rm = rotate_message;
using pdf_core::BatchFailure;
using pdf_core::BatchSummary;
using pdf_core::FileInfo;
using pdf_core::LockState;
using pdf_core::RotationAngle;
using pdf_core::RotationTarget;
using testing::file_row;

// Rows are put straight into the table without a FilesLoaded message, so the output folder stays
// as rotate_columns left it and each test sets its own.
RotatePanel with_rows(std::vector<FileInfo> rows) {
  RotatePanel panel = rotate_columns();
  panel.list.rows = std::move(rows);
  return panel;
}

TEST(RotateUpdate, OptionMessagesSetTheirFieldsAndNothingElse) {
  struct Case {
    std::string name;
    std::vector<RotateMessage> messages;
    // Each case checks just the fields its messages concern, after they have been applied in order
    // to a fresh panel.
    std::function<void(const RotatePanel&)> check;
  };
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  // The byte 0xFF can't occur in UTF-8, so the picked path shows U+FFFD in its place, encoded as
  // EF BF BD. A dialog result without a path means it was cancelled and must not clear the text.
  const std::vector<Case> cases = {
      {"even pages",
       {rm::TargetSelected{RotationTarget::even_pages()}},
       [](const RotatePanel& p) { EXPECT_EQ(p.target, RotationTarget::even_pages()); }},
      {"odd pages, then all pages again",
       {rm::TargetSelected{RotationTarget::odd_pages()}, rm::TargetSelected{RotationTarget::all_pages()}},
       [](const RotatePanel& p) { EXPECT_EQ(p.target, RotationTarget::all_pages()); }},
      {"180 degrees",
       {rm::AngleSelected{RotationAngle::Cw180}},
       [](const RotatePanel& p) { EXPECT_EQ(p.angle, RotationAngle::Cw180); }},
      {"90 degrees counter-clockwise",
       {rm::AngleSelected{RotationAngle::Ccw90}},
       [](const RotatePanel& p) { EXPECT_EQ(p.angle, RotationAngle::Ccw90); }},
      {"a typed folder and prefix are kept as typed",
       {pm::OutputDirEdited{" /tmp/out "}, pm::PrefixEdited{" r_"}},
       [](const RotatePanel& p) {
         // The surrounding blanks must survive: the text is stored untrimmed, and the run later
         // receives it in the same form.
         EXPECT_EQ(p.output_dir, " /tmp/out ");
         EXPECT_EQ(p.prefix, " r_");
       }},
      {"a picked folder",
       {pm::OutputDirEdited{"x"}, pm::OutputDirPicked{fs::path("/tmp/out")}},
       [](const RotatePanel& p) { EXPECT_EQ(p.output_dir, "/tmp/out"); }},
      {"a cancelled folder dialog keeps the text",
       {pm::OutputDirEdited{"x"}, pm::OutputDirPicked{}},
       [](const RotatePanel& p) { EXPECT_EQ(p.output_dir, "x"); }},
      {"a picked folder that is not UTF-8",
       {pm::OutputDirPicked{fs::path("/tmp/\xff")}},
       [](const RotatePanel& p) { EXPECT_EQ(p.output_dir, "/tmp/\xEF\xBF\xBD"); }},
      {"overwrite", {pm::OverwriteToggled{true}}, [](const RotatePanel& p) { EXPECT_TRUE(p.overwrite); }},
      {"list 0 index 2 is Uncompress, list 1 index 4 is PDF 1.7",
       {pm::OutputOptionSelected{0, 2}, pm::OutputOptionSelected{1, 4}},
       [](const RotatePanel& p) {
         // Both option lists share one message: the first number picks the list, the second the
         // entry. Reordering a list's entries would therefore change what an index selects.
         EXPECT_EQ(p.compression, Compression::Uncompress);
         EXPECT_EQ(p.pdf_version, PdfVersion::V1_7);
       }},
      {"the section toggles",
       {rm::ToggleRotateSettings{}, pm::ToggleOutputSettings{}, pm::ToggleFileNameSettings{}, pm::ToggleAdvanced{}},
       [](const RotatePanel& p) {
         // The toggles flip the current state, so these results also fix the defaults: three
         // sections start open and the advanced one starts closed.
         EXPECT_FALSE(p.show_rotate_settings);
         EXPECT_FALSE(p.show_output_settings);
         EXPECT_FALSE(p.show_file_name_settings);
         EXPECT_TRUE(p.show_advanced);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RotatePanel panel = rotate_columns();
    // An option change is complete once the fields are set, so the update must return no follow-up
    // task.
    for (const RotateMessage& message : c.messages) EXPECT_TRUE(rotate_update(panel, message).is_none());
    c.check(panel);
    EXPECT_FALSE(panel.run.status_text);
  }
}

TEST(RotateUpdate, AddedFilesFillABlankOutputFolderThatFollowsTheDocuments) {
  struct Case {
    std::string name;
    OutputDirectoryMode mode;
    std::string output_dir;
    std::vector<FileInfo> loaded;
    std::string expected;
  };
  FileInfo first = file_row("first.pdf");
  // The paths are replaced by absolute ones in different folders, so the expected folder shows
  // which file it came from.
  first.path = "/scans/2024/first.pdf";
  FileInfo second = file_row("second.pdf");
  second.path = "/other/second.pdf";
  const std::vector<Case> cases = {
      {"a blank folder takes the first file's",
       OutputDirectoryMode::DocumentDirectory,
       "",
       {first, second},
       "/scans/2024"},
      {"so does a folder of blanks", OutputDirectoryMode::DocumentDirectory, "  ", {first}, "/scans/2024"},
      {"a typed folder stays", OutputDirectoryMode::DocumentDirectory, "/mine", {first}, "/mine"},
      {"a chosen folder is never replaced", OutputDirectoryMode::Manual, "", {first}, ""},
      {"a load that gave no file", OutputDirectoryMode::DocumentDirectory, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RotatePanel panel = rotate_columns();
    // The flag is raised by hand so that each case, even the load that gave no file, proves that
    // the message clears it.
    panel.loading = true;
    panel.output_dir_mode = c.mode;
    panel.output_dir = c.output_dir;
    EXPECT_TRUE(rotate_update(panel, ft::FilesLoaded<FileInfo>{c.loaded}).is_none());
    EXPECT_EQ(panel.output_dir, c.expected);
    EXPECT_EQ(panel.list.rows.size(), c.loaded.size());
    EXPECT_FALSE(panel.loading);
  }
}

TEST(RotateUpdate, TheRunHandsEachRowWithItsPageRangesAndTheFolderAndPrefixAsTypedToTheCore) {
  // The rows are deliberately not in alphabetical order, so sorting them on the way to the core
  // would fail the comparison below.
  RotatePanel panel = with_rows({file_row("b.pdf"), file_row("a.pdf", 10, 5, 0, LockState::Locked)});
  panel.list.rows[0].page_ranges = "2-3";
  // Passwords are stored under the file's path rather than its row number, so the path must be the
  // one the row holds.
  store_password(panel.passwords, panel.list.rows[1].path, "pw");
  panel.output_dir = "\t/tmp/out/turned \n";
  panel.prefix = "r ";
  panel.target = RotationTarget::odd_pages();
  panel.angle = RotationAngle::Ccw90;
  panel.overwrite = true;
  panel.compression = pdf_core::Compression::Neutral;
  panel.pdf_version = pdf_core::PdfVersion::V1_6;
  // The run has to start before the record is built, because the record takes its cancel token
  // from the current run.
  start_run(panel.run);

  const pdf_core::RotateOptions options = rotate_options(panel);
  EXPECT_EQ(options.files, panel.list.rows);
  EXPECT_EQ(options.output_dir, fs::path("\t/tmp/out/turned \n")) << "blanks and all";
  EXPECT_EQ(options.prefix, "r ");
  EXPECT_EQ(options.target, RotationTarget::odd_pages());
  EXPECT_EQ(options.angle, RotationAngle::Ccw90);
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.overwrite);
  EXPECT_EQ(options.compression, pdf_core::Compression::Neutral);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V1_6);
  // rotate_options leaves the progress callback empty; it copies settings but does not connect the
  // run to the page.
  EXPECT_FALSE(options.progress);
  // Cancelling after the record was built shows that the token is shared: a copy of its state at
  // that time would still be unset.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set()) << "the record holds the run's own token";
}

// The line tells of the run that ended: files added and a folder typed while it went on, or a
// reset of all settings, do not change what it wrote.
TEST(RotateUpdate, TheSummaryIsOfTheFilesAndFolderTheRunWasGivenWhateverChangedMeanwhile) {
  RotatePanel panel = with_rows({file_row("a.pdf"), file_row("b.pdf")});
  panel.output_dir = "/tmp/first";
  // The returned task is just checked for existence. The test sends the Finished messages itself,
  // which lets it place changes between start and end.
  ASSERT_FALSE(rotate_update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(rotate_update(panel, ft::FilesLoaded<FileInfo>{{file_row("c.pdf")}}).is_none());
  EXPECT_TRUE(rotate_update(panel, pm::OutputDirEdited{"/tmp/second"}).is_none());
  // By now the table has three rows and another folder, yet the line must report the two files and
  // the folder from the start of the run.
  EXPECT_TRUE(
      rotate_update(panel, pm::Finished<BatchSummary>{BatchSummary{{"/tmp/first/V_a.pdf", "/tmp/first/V_b.pdf"}, {}}})
          .is_none());
  EXPECT_EQ(panel.run.status_text, "Done — 2 files rotated, saved to /tmp/first");

  panel.run.run_flag = {};  // the first run's operation has ended
  ASSERT_FALSE(rotate_update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(rotate_update(panel, ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(panel.list.rows.empty());
  EXPECT_EQ(panel.output_dir, "");
  // This run began with three rows, a, b and c. The summary lists one output and no failures and
  // the table is empty, so the 3 in "1 of 3" can come from neither; it has to be remembered from
  // the start.
  EXPECT_TRUE(rotate_update(panel, pm::Finished<BatchSummary>{BatchSummary{{"/tmp/second/V_a.pdf"}, {}}}).is_none());
  EXPECT_EQ(panel.run.status_text, "Completed with errors — 1 of 3 files rotated. See details below.");
  cancel_run(panel.run);
}

// Used both to encrypt the locked input and to answer the password prompt, so the two always
// match.
constexpr const char* password = "turn me";

// Drives the page through its real update function: messages go in through loop_, and panel()
// shows the state they lead to. Unlike the tests above, the runs here read and write files in
// dir_.
class RotateRuns : public testing::PageRuns<RotatePanel, RotateMessage> {
 protected:
  RotateRuns() : PageRuns(rotate_update, rotate_columns()) {}
  // Runs the page and applies its messages until its operation has ended too.
  void run() {
    // A failed ASSERT leaves this helper but not the test that called it. The second wait matters
    // to tests that run more than once, since a new run needs the previous operation to have
    // ended.
    loop_.dispatch(pm::Run{});
    ASSERT_TRUE(panel().run.running) << panel().run.status_text.value_or("");
    ASSERT_TRUE(ended());
  }
  void table(ListMessage event) { loop_.dispatch(ft::Table{std::move(event)}); }
};

// Two files: "plain" of four pages, each with its own /Rotate or none, and the locked "inherited"
// of five pages that inherit /Rotate 90 from their page tree, whose row selects pages 2-4.
TEST_F(RotateRuns, EachAngleAndEachPageChoiceTurnTheChosenPagesOfEveryRowWithinItsPageRanges) {
  struct Case {
    std::string name;
    RotationAngle angle;
    RotationTarget target;
    std::vector<int> plain;
    std::vector<int> inherited;
  };
  // Angles add to the rotation a page already shows, modulo 360: page 4 of "plain" has 180, and
  // 180 more gives 0. Counter-clockwise subtracts, so 0 becomes 270. For "inherited", the page
  // choice and the range 2-4 must both match, and odd or even goes by the page number in the
  // document: odd pages leave just page 3, which goes from 90 to 0.
  const std::vector<Case> cases = {
      {"90 degrees clockwise, all pages",
       RotationAngle::Cw90,
       RotationTarget::all_pages(),
       {90, 180, 90, 270},
       {90, 180, 180, 180, 90}},
      {"180 degrees, even pages",
       RotationAngle::Cw180,
       RotationTarget::even_pages(),
       {0, 270, 0, 0},
       {90, 270, 90, 270, 90}},
      {"90 degrees counter-clockwise, odd pages",
       RotationAngle::Ccw90,
       RotationTarget::odd_pages(),
       {270, 90, 270, 180},
       {90, 90, 0, 90, 90}},
  };
  // An empty string gives the page no /Rotate entry, so it starts at 0.
  const fs::path plain =
      fixtures::write_file(dir_ / "plain.pdf", fixtures::pdf_with_rotations({"", "90", "", "180"}));
  const fs::path inherited = fixtures::write_file(
      dir_ / "inherited.pdf",
      fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 5, .label = "Page", .inherit = true, .rotate = 90}),
                            fixtures::Cipher::Aes256, password, "owner"));
  load({plain, inherited});
  ASSERT_EQ(panel().list.rows.size(), 2u);
  // The temporary folder may be reached through a symbolic link while the page shows the resolved
  // path, so the expected text is resolved too.
  const std::string folder = pdf_core::display(fs::canonical(dir_.path()));
  EXPECT_EQ(panel().output_dir, folder) << "the folder of the first file added";
  // The locked file is row 1. Its prompt must be open before the input is sent, and the input must
  // be there before it is submitted.
  table(lm::OpenPasswordPrompt{1});
  table(lm::PasswordInput{password});
  table(lm::SubmitPassword{});
  // The password is checked in the background; the prompt closes once it has been accepted, and
  // the test goes on from there.
  ASSERT_TRUE(run_until([](const RotatePanel& p) { return !p.prompt.is_open(); }));
  // The arguments are the text, the row and the column; column 5 holds the page ranges.
  table(lm::CellEdited{"2-4", 1, 5});
  // The three cases write the same two output names, so without overwrite the second run would
  // fail on the files of the first.
  loop_.dispatch(pm::OverwriteToggled{true});
  loop_.dispatch(pm::PrefixEdited{"turned_"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loop_.dispatch(rm::AngleSelected{c.angle});
    loop_.dispatch(rm::TargetSelected{c.target});
    run();
    EXPECT_EQ(panel().run.status_text, "Done — 2 files rotated, saved to " + folder);
    EXPECT_FALSE(panel().run.status_is_error);
    // The page texts are compared along with the rotations, to show that pages outside the choice
    // are kept and that the order does not change.
    for (const auto& [name, rotations, texts] :
         {std::tuple{"turned_plain.pdf", c.plain, std::vector<std::string>{"Turn 1", "Turn 2", "Turn 3", "Turn 4"}},
          std::tuple{"turned_inherited.pdf", c.inherited,
                     std::vector<std::string>{"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}}}) {
      SCOPED_TRACE(name);
      const fs::path output = dir_ / name;
      const fixtures::CheckResult check = fixtures::qpdf_check(output);
      EXPECT_TRUE(check.ok) << check.output;
      EXPECT_EQ(fixtures::shown_rotations(output), rotations);
      EXPECT_EQ(fixtures::page_texts(output), texts);
    }
  }
  // Three runs leave just the two inputs and two outputs, with no temporary files behind.
  EXPECT_EQ(dir_.file_names(),
            (std::vector<std::string>{"inherited.pdf", "plain.pdf", "turned_inherited.pdf", "turned_plain.pdf"}));
}

TEST_F(RotateRuns, AFileThatFailsLeavesTheOthersRotatedAndTheLineCountsThem) {
  std::vector<fs::path> inputs;
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
    inputs.push_back(fixtures::write_file(dir_ / name, fixtures::make_pdf({.pages = 2})));
  load(inputs);
  // "x" is not a page range, so b.pdf, in the middle of the table, fails while the files before
  // and after it must still be written.
  table(lm::CellEdited{"x", 1, 5});
  // The test does not create this folder, so the run has to.
  loop_.dispatch(pm::OutputDirEdited{(dir_ / "out").string()});
  run();
  EXPECT_EQ(panel().run.status_text, "Completed with errors — 2 of 3 files rotated. See details below.");
  // A partly failed batch is not marked as an error; that is kept for a batch without any output,
  // as in the next test.
  EXPECT_FALSE(panel().run.status_is_error);
  EXPECT_EQ(fixtures::file_names(dir_ / "out"),
            (std::vector<std::string>{"Vintrelsheaf_a.pdf", "Vintrelsheaf_c.pdf"}));
  for (const char* name : {"Vintrelsheaf_a.pdf", "Vintrelsheaf_c.pdf"}) {
    EXPECT_TRUE(fixtures::qpdf_check(dir_ / "out" / name).ok) << name;
    // No angle or page choice was sent, so this also checks the defaults: 90 degrees clockwise on
    // all pages.
    EXPECT_EQ(fixtures::shown_rotations(dir_ / "out" / name), (std::vector<int>{90, 90}));
  }
}

// Every output exists and overwrite is off: nothing is written, the line names the first file in
// table order, and the existing files keep their bytes.
TEST_F(RotateRuns, WhenEveryFileFailsTheLineNamesTheFirstInTableOrder) {
  std::vector<fs::path> inputs;
  // The files are added in reverse alphabetical order, so a line that named the first file by name
  // would say a.pdf instead of d.pdf.
  for (const char* name : {"d.pdf", "c.pdf", "b.pdf", "a.pdf"}) {
    inputs.push_back(fixtures::write_file(dir_ / name, fixtures::make_pdf({.pages = 1})));
    // The blocking files lie beside the inputs because the output folder follows the first file
    // added, and they carry the default prefix.
    fixtures::write_file(dir_ / ("Vintrelsheaf_" + std::string(name)), "keep me");
  }
  load(inputs);
  run();
  ASSERT_TRUE(panel().run.status_text);
  // Just the start of the line is compared, as the reason after the colon is not the subject here.
  EXPECT_TRUE(panel().run.status_text->starts_with("Failed rotating d.pdf: ")) << *panel().run.status_text;
  EXPECT_TRUE(panel().run.status_is_error);
  // A batch that failed as a whole puts the bar back to 0 rather than leaving it where the run
  // stopped.
  EXPECT_EQ(panel().run.progress_value, 0);
  for (const char* name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"})
    EXPECT_EQ(fixtures::read_file(dir_ / ("Vintrelsheaf_" + std::string(name))), "keep me");
}

}  // namespace
}  // namespace vintrelsheaf
