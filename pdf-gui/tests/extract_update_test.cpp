// The Extract page's own update: its options, the Run checks in their order with the range check
// against every file, the record handed to the core, the outcome lines, the output folder that
// follows the documents, the reset, and real runs of generated files through the operation stream:
// one output per input, one per range, and the first failure of a batch.
#include "panels/extract/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.hpp"
#include "app/tool_panels.hpp"
#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "support/page_loops.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace em = extract_message;
namespace pm = panel_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::file_row;

// Puts the rows in place directly, without a load message, so none of the effects of loading, such
// as filling the output folder, take part.
ExtractPanel with_rows(std::vector<FileInfo> rows) {
  ExtractPanel panel = extract_columns();
  panel.list.rows = std::move(rows);
  return panel;
}

// A page ready to run but for what a case changes.
ExtractPanel ready(std::vector<FileInfo> rows) {
  // The folder is the one field a fresh panel lacks for a run. The prefix keeps its default, and
  // blank pages mean all pages.
  ExtractPanel panel = with_rows(std::move(rows));
  panel.output_dir = "/tmp/out";
  return panel;
}

// Each case starts from a new panel with one row and applies its messages in order. None may start
// a task or write a status line.
TEST(ExtractUpdate, OptionMessagesSetTheirFieldsAndNothingElse) {
  struct Case {
    std::string name;
    std::vector<ExtractMessage> messages;
    std::function<void(const ExtractPanel&)> check;
  };
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  // In the case that is not UTF-8, the byte FF can never occur in valid text, so the folder shows
  // the replacement character U+FFFD, whose encoding is EF BF BD.
  const std::vector<Case> cases = {
      {"the pages are kept as typed",
       {em::PagesEdited{" 10-12, 15 "}},
       [](const ExtractPanel& p) { EXPECT_EQ(p.pages, " 10-12, 15 "); }},
      {"separate files",
       {em::SeparateFilesToggled{true}},
       [](const ExtractPanel& p) { EXPECT_TRUE(p.separate_files); }},
      {"a typed folder and prefix are kept as typed",
       {pm::OutputDirEdited{" /tmp/a b "}, pm::PrefixEdited{" x_ "}},
       [](const ExtractPanel& p) {
         // Surrounding blanks stay in the fields while the user types. They are trimmed only when
         // the run is checked and its record is built.
         EXPECT_EQ(p.output_dir, " /tmp/a b ");
         EXPECT_EQ(p.prefix, " x_ ");
       }},
      {"a picked folder",
       {pm::OutputDirEdited{"x"}, pm::OutputDirPicked{fs::path("/tmp/out")}},
       [](const ExtractPanel& p) { EXPECT_EQ(p.output_dir, "/tmp/out"); }},
      {"a cancelled folder dialog keeps the text",
       {pm::OutputDirEdited{"x"}, pm::OutputDirPicked{}},
       [](const ExtractPanel& p) { EXPECT_EQ(p.output_dir, "x"); }},
      {"a picked folder that is not UTF-8",
       {pm::OutputDirPicked{fs::path("/tmp/\xff")}},
       [](const ExtractPanel& p) { EXPECT_EQ(p.output_dir, "/tmp/\xEF\xBF\xBD"); }},
      {"overwrite and bookmarks",
       {pm::OverwriteToggled{true}, pm::DiscardBookmarksToggled{true}},
       [](const ExtractPanel& p) {
         EXPECT_TRUE(p.overwrite);
         EXPECT_TRUE(p.discard_bookmarks);
       }},
      {"compression and version",
       {pm::OutputOptionSelected{0, 1}, pm::OutputOptionSelected{1, 0}},
       [](const ExtractPanel& p) {
         // The first number picks the option and the second the entry in its list: {0, 1} is
         // compression, second entry, and {1, 0} is the PDF version, first entry.
         EXPECT_EQ(p.compression, Compression::Neutral);
         EXPECT_EQ(p.pdf_version, PdfVersion::V1_3);
       }},
      {"the section toggles",
       {em::ToggleExtractSettings{}, pm::ToggleOutputSettings{}, pm::ToggleFileNameSettings{}, pm::ToggleAdvanced{}},
       [](const ExtractPanel& p) {
         // The first three sections start open and the advanced one starts closed, so a single
         // toggle of each gives three false and one true.
         EXPECT_FALSE(p.show_extract_settings);
         EXPECT_FALSE(p.show_output_settings);
         EXPECT_FALSE(p.show_file_name_settings);
         EXPECT_TRUE(p.show_advanced);
       }},
      {"a page-range cell edit does nothing: the table has none",
       {ft::Table{lm::CellEdited{"2", 0, 5}}},
       [](const ExtractPanel& p) { EXPECT_EQ(p.list.rows[0].page_ranges, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractPanel panel = with_rows({file_row("a.pdf")});
    for (const ExtractMessage& message : c.messages) EXPECT_TRUE(extract_update(panel, message).is_none());
    c.check(panel);
    EXPECT_FALSE(panel.run.status_text);
  }
}

// Several cases break more than one rule at once, so the refusal they expect also fixes the order
// of the checks. The case without rows has a blank prefix too, yet reports the missing files.
TEST(ExtractUpdate, RunChecksPasswordsFilesFolderPrefixAndThenTheRangesAgainstEveryFile) {
  struct Case {
    std::string name;
    std::vector<FileInfo> rows;
    std::string pages;
    std::string output_dir = "/tmp/out";
    std::string prefix = "Vintrelsheaf_";
    // Doubles as the expected status text, compared directly with the panel's optional below.
    std::optional<std::string> refusal;  // none: the run starts
  };
  // The third argument is the page count that the ranges are tested against.
  const FileInfo twenty = file_row("twenty.pdf", 1000, 20);
  const FileInfo eight = file_row("eight.pdf", 1000, 8);
  const FileInfo two = file_row("two.pdf", 1000, 2);
  // A locked file has no known page count, so its row carries 0; the password check has to come
  // before any range check.
  const FileInfo locked = file_row("locked.pdf", 1000, 0, 0, LockState::Locked);
  // For "3-, 9" on files of 8 and 2 pages, "3-" starts inside the first file and "9" does not, so
  // eight.pdf is refused. Going range by range over all files would have named two.pdf for "3-"
  // instead. The folder of blanks includes the ideographic space U+3000, so trimming must know
  // more than ASCII blanks.
  const std::vector<Case> cases = {
      {"a locked row comes first, also with a blank prefix",
       {locked},
       "",
       "",
       " ",
       "Enter passwords for all encrypted PDFs before running."},
      {"no rows", {}, "", "/tmp/out", "", "Add at least one PDF file to extract."},
      {"a folder of blanks", {twenty}, "", " \t\u3000", "x", "Select an output directory."},
      {"a prefix of blanks", {twenty}, "", "/tmp/out", "  ", "Enter a file name prefix."},
      {"10-12,15 passes a 20-page file and stops at the 8-page one",
       {twenty, eight},
       "10-12,15",
       "/tmp/out",
       "x",
       "page range '10-12' is out of bounds for eight.pdf (8 pages)"},
      {"the rows are tested in table order",
       {eight, two},
       "3-, 9",
       "/tmp/out",
       "x",
       "page range '9' is out of bounds for eight.pdf (8 pages)"},
      {"an open range is tested by its first page",
       {two},
       "3-",
       "/tmp/out",
       "x",
       "page range '3-' is out of bounds for two.pdf (2 pages)"},
      {"an open range from the last page passes", {two}, "2-", "/tmp/out", "x", std::nullopt},
      {"a range wholly inside every file", {twenty, eight}, " 1-8 ", "/tmp/out", "x", std::nullopt},
      {"a range that runs backwards: the core's reason",
       {twenty},
       "5-3",
       "/tmp/out",
       "x",
       "Invalid page range: end page 3 is before start page 5 in '5-3'"},
      {"not a number: the core's reason",
       {twenty},
       "x",
       "/tmp/out",
       "x",
       "Invalid page range: invalid page number 'x' in 'x'"},
      {"blank pages: all pages, nothing to check", {two}, " \n", "/tmp/out", "x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractPanel panel = with_rows(c.rows);
    panel.pages = c.pages;
    panel.output_dir = c.output_dir;
    panel.prefix = c.prefix;
    // The task is only looked at, never carried out, so the made-up paths are not opened.
    toolkit::Task<ExtractMessage> task = extract_update(panel, pm::Run{});
    if (!c.refusal) {
      EXPECT_FALSE(task.is_none());
      // Running is set by the update itself, before the task does any work.
      EXPECT_TRUE(panel.run.running);
      EXPECT_FALSE(panel.run.status_text);
      continue;
    }
    EXPECT_TRUE(task.is_none());
    // A refused run must leave the page idle, or the user could not correct the input and try
    // again.
    EXPECT_FALSE(panel.run.running);
    EXPECT_EQ(panel.run.status_text, c.refusal);
    EXPECT_TRUE(panel.run.status_is_error);
  }
}

TEST(ExtractUpdate, TheRunHandsEveryRowWithTheTrimmedRangesFolderAndPrefixToTheCore) {
  // The second row is locked but gets a password below. It must reach the core like the others, in
  // table order.
  ExtractPanel panel = ready({file_row("b.pdf", 10, 12), file_row("a.pdf", 10, 5, 0, LockState::Locked)});
  // A leftover range in a row must not survive: the page has one range field, and its trimmed text
  // overwrites the ranges of every file in the record.
  panel.list.rows[0].page_ranges = "left from elsewhere";
  store_password(panel.passwords, panel.list.rows[1].path, "pw");
  panel.pages = "  1-3, 5 \t";
  panel.output_dir = "\t/tmp/out dir \n";
  panel.prefix = " cut_ ";
  panel.separate_files = true;
  panel.overwrite = true;
  panel.discard_bookmarks = true;
  panel.compression = pdf_core::Compression::Uncompress;
  panel.pdf_version = pdf_core::PdfVersion::V2_0;
  // Started before the record is built, so that the cancel token copied into it belongs to this
  // run.
  start_run(panel.run);

  const pdf_core::ExtractOptions options = extract_options(panel);
  ASSERT_EQ(options.files.size(), 2u);
  EXPECT_EQ(options.files[0].name, "b.pdf");
  EXPECT_EQ(options.files[1].name, "a.pdf");
  for (const FileInfo& file : options.files) EXPECT_EQ(file.page_ranges, "1-3, 5");
  EXPECT_EQ(options.output_dir, fs::path("/tmp/out dir"));
  EXPECT_EQ(options.prefix, "cut_");
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.separate_files);
  EXPECT_TRUE(options.overwrite);
  EXPECT_TRUE(options.discard_bookmarks);
  EXPECT_EQ(options.compression, pdf_core::Compression::Uncompress);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V2_0);
  // The options record leaves progress unset.
  EXPECT_FALSE(options.progress);
  // Cancelling after the record was built must still reach it, which works only if both hold the
  // same token state and not separate copies of a value.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set()) << "the record holds the run's own token";

  panel.pages = " ";
  for (const FileInfo& file : extract_options(panel).files) EXPECT_EQ(file.page_ranges, "") << "all pages";
}

TEST(ExtractUpdate, AnEmptyFolderThatFollowsTheDocumentsTakesTheFirstLoadedFilesFolder) {
  struct Case {
    std::string name;
    OutputDirectoryMode mode;
    std::string typed;
    std::vector<FileInfo> loaded;
    std::string folder;
  };
  // Moved to another folder than the one file_row gives, /pdfs, so the first case can tell the
  // first loaded file's folder from the second's.
  FileInfo elsewhere = file_row("b.pdf");
  elsewhere.path = "/other/b.pdf";
  const std::vector<Case> cases = {
      {"follows", OutputDirectoryMode::DocumentDirectory, "", {elsewhere, file_row("a.pdf")}, "/other"},
      {"blanks count as empty", OutputDirectoryMode::DocumentDirectory, "  ", {file_row("a.pdf")}, "/pdfs"},
      {"a typed folder stays", OutputDirectoryMode::DocumentDirectory, "/mine", {file_row("a.pdf")}, "/mine"},
      {"a manual folder stays empty", OutputDirectoryMode::Manual, "", {file_row("a.pdf")}, ""},
      {"a load that gave no rows", OutputDirectoryMode::DocumentDirectory, "", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExtractPanel panel = extract_columns();
    panel.output_dir_mode = c.mode;
    panel.output_dir = c.typed;
    // Set by hand as if a load were under way, so that the message is seen to clear it, even when
    // it brings no rows.
    panel.loading = true;
    EXPECT_TRUE(extract_update(panel, ft::FilesLoaded<FileInfo>{c.loaded}).is_none());
    // Only an empty or blank folder in the following mode is filled. "/mine" stays as typed, and a
    // load without rows has no first file to take a folder from.
    EXPECT_EQ(panel.output_dir, c.folder);
    EXPECT_FALSE(panel.loading);
  }
}

// The reset empties the table, but the run still going names the files it was started on.
TEST(ExtractReset, ARunThatGoesOnThroughAResetStillEndsWithItsOwnCount) {
  ExtractPanel panel = ready({file_row("a.pdf"), file_row("b.pdf")});
  // The returned task is dropped, so no operation works on these files; the end of the run is fed
  // in by hand below.
  ASSERT_FALSE(extract_update(panel, pm::Run{}).is_none());
  EXPECT_TRUE(extract_update(panel, ft::ClearSettingsConfirmed{true}).is_none());
  EXPECT_TRUE(panel.list.rows.empty());
  EXPECT_TRUE(panel.run.running) << "the run goes on";
  // The message carries only the number of outputs, 2. The number of input files in the line must
  // have been kept at the start, since the table is empty by now.
  EXPECT_TRUE(extract_update(panel, pm::Finished<std::uint64_t>{std::uint64_t{2}}).is_none());
  EXPECT_EQ(panel.run.status_text, "Done — extracted pages from 2 files, 2 output files written");
}

// The shell's binding: what its keys and drops send on this page.
TEST(ExtractTool, TheShellsMessagesAndReadings) {
  // The shell handles its tabs through this binding, so each call must give exactly the message
  // that the page's own update understands.
  EXPECT_EQ(ToolPanel<Tab::Extract>::add_files(), ExtractMessage{ft::AddFiles{}});
  EXPECT_EQ(ToolPanel<Tab::Extract>::run_message(), ExtractMessage{pm::Run{}});
  EXPECT_EQ(ToolPanel<Tab::Extract>::cancel_message(), ExtractMessage{pm::Cancel{}});
  // Removal belongs to the list inside the table, so the message is wrapped twice: the list's
  // message in the table's, and that in the page's.
  EXPECT_EQ(ToolPanel<Tab::Extract>::remove_selected(), ExtractMessage{ft::Table{lm::RemoveSelected{}}});
  EXPECT_EQ(ToolPanel<Tab::Extract>::file_dropped("/a.pdf"), ExtractMessage{ft::FileDropped{"/a.pdf"}});
  ExtractPanel panel = ToolPanel<Tab::Extract>::defaults();
  EXPECT_FALSE(ToolPanel<Tab::Extract>::row_selected(panel));
  EXPECT_EQ(panel.list.columns.size(), 6u);
}

// Real runs --------------------------------------------------------------------------------------

class ExtractRuns : public ::testing::Test {
 protected:
  // The loop feeds messages to the real update and carries out the tasks it returns, so these
  // tests go through loading, running and finishing as the program does.
  ExtractRuns() : loop_(extract_update) { loop_.panel() = extract_columns(); }
  ExtractPanel& panel() { return loop_.panel(); }
  // A failed ASSERT here leaves only this helper, not the test that called it, which is why some
  // tests check the row count again before going on.
  void load(std::vector<fs::path> paths) {
    loop_.dispatch(ft::FilesPicked{std::move(paths)});
    ASSERT_TRUE(loop_.run_until([](const ExtractPanel& p) { return !p.loading; }));
  }
  // The run's messages applied until its operation has ended too.
  bool ended() {
    // The finishing message and the end of the operation are separate events. Waiting for both
    // keeps a test from reading the outputs, or removing its folders, while the operation is still
    // busy.
    return testing::eventually([&] {
      loop_.process();
      return !panel().run.running && !operation_busy(panel().run);
    });
  }
  // The name is also the label printed on the pages, so page 2 of "first" reads "first 2" and an
  // output shows which file and page it came from.
  fs::path input(const std::string& name, int pages) {
    return fixtures::write_file(dir_ / name, fixtures::make_pdf({.pages = pages, .label = name}));
  }
  fs::path out(const std::string& name) const { return out_ / name; }
  // Checked by qpdf, with the text of each page.
  static std::vector<std::string> checked_texts(const fs::path& path) {
    // A failed check is recorded without stopping, so the page texts are still compared and
    // reported.
    const fixtures::CheckResult check = fixtures::qpdf_check(path);
    EXPECT_TRUE(check.ok) << path << ": " << check.output;
    return fixtures::page_texts(path);
  }

  // Inputs and outputs have separate folders, so a listing of the second shows outputs alone. Both
  // are declared before the loop and are therefore removed after it is destroyed.
  fixtures::TempDir dir_;
  fixtures::TempDir out_;
  testing::PageLoop<ExtractPanel, ExtractMessage> loop_;
};

using Texts = std::vector<std::string>;

TEST_F(ExtractRuns, OneOutputPerInputHoldsTheListedPagesOfEachFile) {
  load({input("first", 6), input("second", 4)});
  ASSERT_EQ(panel().list.rows.size(), 2u);
  // Loading filled the folder because it was empty. It has to be replaced before the run, or the
  // outputs would land among the inputs.
  EXPECT_EQ(panel().output_dir, dir_.path().string()) << "the folder of the first file";
  loop_.dispatch(pm::OutputDirEdited{" " + out_.path().string() + " "});
  // Typed as "4, 1-2" but written as pages 1, 2, 4: a single output keeps the order of the
  // document, not that of the list.
  loop_.dispatch(em::PagesEdited{"4, 1-2"});
  loop_.dispatch(pm::Run{});
  EXPECT_TRUE(panel().run.running);
  ASSERT_TRUE(ended());
  // One more pass applies any message still queued when the operation ended.
  loop_.process();

  EXPECT_EQ(panel().run.status_text, "Done — extracted pages from 2 files, 2 output files written");
  EXPECT_FALSE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 1);
  EXPECT_EQ(out_.file_names(), (Texts{"Vintrelsheaf_first.pdf", "Vintrelsheaf_second.pdf"}));
  EXPECT_EQ(checked_texts(out("Vintrelsheaf_first.pdf")), (Texts{"first 1", "first 2", "first 4"}));
  EXPECT_EQ(checked_texts(out("Vintrelsheaf_second.pdf")), (Texts{"second 1", "second 2", "second 4"}));
}

TEST_F(ExtractRuns, SeparateFilesWriteOneOutputPerRangeOfEveryInput) {
  load({input("doc", 5)});
  loop_.dispatch(pm::OutputDirEdited{out_.path().string()});
  loop_.dispatch(pm::PrefixEdited{"  cut_ "});
  // In a document of 5 pages, "2-3" gives pages 2 and 3 and the open "5-" gives page 5 alone. The
  // outputs are numbered 1 and 2 by the position of the range, not by page.
  loop_.dispatch(em::PagesEdited{"2-3, 5-"});
  loop_.dispatch(em::SeparateFilesToggled{true});
  loop_.dispatch(pm::Run{});
  ASSERT_TRUE(ended());
  loop_.process();

  EXPECT_EQ(panel().run.status_text, "Done — extracted pages from 1 files, 2 output files written");
  EXPECT_EQ(out_.file_names(), (Texts{"cut_doc_1.pdf", "cut_doc_2.pdf"}));
  EXPECT_EQ(checked_texts(out("cut_doc_1.pdf")), (Texts{"doc 2", "doc 3"}));
  EXPECT_EQ(checked_texts(out("cut_doc_2.pdf")), (Texts{"doc 5"}));
}

// A batch with a failing file reports the first failure in table order, even though the other
// files were written.
TEST_F(ExtractRuns, TheFirstFailureInTableOrderIsTheRunsLine) {
  load({input("a", 2), input("b", 2), input("c", 2)});
  ASSERT_EQ(panel().list.rows.size(), 3u);
  // Overwriting is off by default, so these existing outputs make b and c fail while a has nothing
  // in its way. With two failures, naming b shows that table order decides and not which file
  // failed last.
  fixtures::write_file(out("Vintrelsheaf_b.pdf"), "kept as it was");
  fixtures::write_file(out("Vintrelsheaf_c.pdf"), "kept as it was");
  loop_.dispatch(pm::OutputDirEdited{out_.path().string()});
  loop_.dispatch(pm::Run{});
  ASSERT_TRUE(ended());
  loop_.process();

  EXPECT_EQ(panel().run.status_text, "output file already exists: " + out("Vintrelsheaf_b.pdf").string());
  EXPECT_TRUE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 0);
  // A refused output must leave the existing file untouched, byte for byte.
  EXPECT_EQ(fixtures::read_file(out("Vintrelsheaf_b.pdf")), "kept as it was");
  EXPECT_EQ(fixtures::read_file(out("Vintrelsheaf_c.pdf")), "kept as it was");
}

}  // namespace
}  // namespace vintrelsheaf
