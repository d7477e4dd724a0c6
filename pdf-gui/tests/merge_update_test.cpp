// The Merge page's own update: its options, the Run checks in their order, the record handed to
// the core, the outcome lines, and real runs of generated files through the operation stream,
// one of them cancelled on its way.
#include "panels/merge/update.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "main/translation/translations.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/reader.hpp"
#include "support/page_runs.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {
namespace {

namespace fs = std::filesystem;
namespace ft = file_table_panel;
namespace lm = list_message;
namespace mm = merge_message;
namespace pm = panel_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::file_row;

// Starts from merge_columns() and swaps in the rows directly, so the panel keeps the page's
// columns and its starting options while no file has to exist on disk. The rows are taken by value
// and moved in.
MergePanel with_rows(std::vector<FileInfo> rows) {
  MergePanel panel = merge_columns();
  panel.list.rows = std::move(rows);
  return panel;
}

TEST(MergeUpdate, OptionMessagesSetTheirFieldsAndNothingElse) {
  // A case sends its messages in order to a fresh panel and then looks at the fields they should
  // have changed. Order matters where the first message sets up the second, as when "x" is typed
  // before an empty pick that must leave it alone.
  struct Case {
    std::string name;
    std::vector<MergeMessage> messages;
    std::function<void(const MergePanel&)> check;
  };
  using pdf_core::Compression;
  using pdf_core::PdfVersion;
  // In OutputOptionSelected the first number picks the list, 0 for compression and anything else
  // for the version, and the second is the index in that list: {1, 5} gives 2.0 and {9, 0} gives
  // 1.3. In the last case the byte 0xFF can't occur in UTF-8, so it becomes U+FFFD, the bytes EF
  // BF BD.
  const std::vector<Case> cases = {
      {"PDF version 2.0",
       {pm::OutputOptionSelected{1, 5}},
       [](const MergePanel& p) { EXPECT_EQ(p.pdf_version, PdfVersion::V2_0); }},
      {"any list but 0 is the version",
       {pm::OutputOptionSelected{9, 0}},
       [](const MergePanel& p) { EXPECT_EQ(p.pdf_version, PdfVersion::V1_3); }},
      {"Uncompress",
       {pm::OutputOptionSelected{0, 2}},
       [](const MergePanel& p) { EXPECT_EQ(p.compression, Compression::Uncompress); }},
      {"an index past the list",
       {pm::OutputOptionSelected{0, 3}, pm::OutputOptionSelected{1, 6}},
       [](const MergePanel& p) {
         // Index 3 lies just past Uncompress at 2, and 6 just past version 2.0 at 5. Both must be
         // ignored, leaving the starting values; clamping to the last entry would give Uncompress
         // and 2.0 instead.
         EXPECT_EQ(p.compression, Compression::Compress);
         EXPECT_EQ(p.pdf_version, PdfVersion::V1_5);
       }},
      {"the merge options",
       {mm::AddBlankOddToggled{true}, mm::AddFooterToggled{true},
        mm::PagesNormalizationSelected{pdf_core::PagesNormalization::SameWidthOrientation},
        mm::AcroFormsSelected{pdf_core::AcroFormPolicy::Flatten},
        mm::BookmarksSelected{pdf_core::BookmarksPolicy::OneEntry},
        mm::TocSelected{pdf_core::TocPolicy::FromDocumentTitles}, pm::OverwriteToggled{true}},
       [](const MergePanel& p) {
         EXPECT_TRUE(p.add_blank_odd);
         EXPECT_TRUE(p.add_footer);
         EXPECT_EQ(p.pages_normalization, pdf_core::PagesNormalization::SameWidthOrientation);
         EXPECT_EQ(p.acroforms, pdf_core::AcroFormPolicy::Flatten);
         EXPECT_EQ(p.bookmarks, pdf_core::BookmarksPolicy::OneEntry);
         EXPECT_EQ(p.toc, pdf_core::TocPolicy::FromDocumentTitles);
         EXPECT_TRUE(p.overwrite);
       }},
      {"the section toggles",
       {mm::ToggleMergeSettings{}, pm::ToggleDestinationSection{}, pm::ToggleAdvanced{}},
       [](const MergePanel& p) {
         // One toggle each from the starting state: the settings and destination sections start
         // open and the advanced options start hidden.
         EXPECT_FALSE(p.show_merge_settings);
         EXPECT_FALSE(p.show_destination);
         EXPECT_TRUE(p.show_advanced);
       }},
      {"a typed destination is kept as typed",
       {pm::DestinationEdited{" /tmp/a b.pdf "}},
       [](const MergePanel& p) { EXPECT_EQ(p.destination, " /tmp/a b.pdf "); }},
      {"a picked destination",
       {pm::DestinationEdited{"x"}, pm::DestinationPicked{fs::path("/tmp/out/m.pdf")}},
       [](const MergePanel& p) { EXPECT_EQ(p.destination, "/tmp/out/m.pdf"); }},
      {"a cancelled save dialog keeps the text",
       {pm::DestinationEdited{"x"}, pm::DestinationPicked{}},
       [](const MergePanel& p) { EXPECT_EQ(p.destination, "x"); }},
      {"a picked path that is not UTF-8",
       {pm::DestinationPicked{fs::path("/tmp/\xff.pdf")}},
       [](const MergePanel& p) { EXPECT_EQ(p.destination, "/tmp/\xEF\xBF\xBD.pdf"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MergePanel panel = merge_columns();
    // An empty task means the message changed the panel alone and started no further work.
    for (const MergeMessage& message : c.messages) EXPECT_TRUE(merge_update(panel, message).is_none());
    c.check(panel);
    EXPECT_FALSE(panel.run.status_text);
  }
}

TEST(MergeUpdate, TheRunHandsTheRowsInTableOrderAndTheDestinationAsTypedToTheCore) {
  // The names run against the alphabet, so a merge that sorted its inputs would fail the
  // comparison of the rows below.
  MergePanel panel = with_rows({file_row("b.pdf"), file_row("a.pdf", 10, 5, 0, LockState::Locked)});
  panel.list.rows[0].page_ranges = "2-3";
  // Passwords are stored by the path of the file, not by its row number.
  store_password(panel.passwords, panel.list.rows[1].path, "pw");
  panel.destination = "\t/tmp/out/merged.pdf \n";
  panel.add_footer = true;
  panel.toc = pdf_core::TocPolicy::FromFileNames;
  panel.acroforms = pdf_core::AcroFormPolicy::DiscardForms;
  panel.bookmarks = pdf_core::BookmarksPolicy::RetainOneEntry;
  panel.compression = pdf_core::Compression::Neutral;
  panel.pdf_version = pdf_core::PdfVersion::V1_7;
  // Started before the options are built, because the last check cancels this very run and looks
  // for the signal in the options.
  start_run(panel.run);

  const pdf_core::MergeOptions options = merge_options(panel);
  EXPECT_EQ(options.inputs, panel.list.rows);
  EXPECT_EQ(options.output, fs::path("\t/tmp/out/merged.pdf \n")) << "blanks and all";
  EXPECT_EQ(options.passwords, panel.passwords);
  EXPECT_TRUE(options.add_footer);
  // Left unset above, so a mix-up with the footer option would show here.
  EXPECT_FALSE(options.add_blank_odd);
  EXPECT_EQ(options.toc, pdf_core::TocPolicy::FromFileNames);
  EXPECT_EQ(options.acroforms, pdf_core::AcroFormPolicy::DiscardForms);
  EXPECT_EQ(options.bookmarks, pdf_core::BookmarksPolicy::RetainOneEntry);
  EXPECT_EQ(options.compression, pdf_core::Compression::Neutral);
  EXPECT_EQ(options.version, pdf_core::PdfVersion::V1_7);
  EXPECT_FALSE(options.progress);
  // Cancelled only after the options were built: a flag copied at that time would still read as
  // unset, so the token must share its state with the run.
  cancel_run(panel.run);
  EXPECT_TRUE(options.cancel.is_set()) << "the record holds the run's own token";
}

TEST(MergeUpdate, TheDoneLineNamesTheDestinationsRealEntry) {
  struct Case {
    const char* typed;
    std::string name;
  };
  // Dots are resolved before the name is taken, so "/tmp/out/./..//" becomes /tmp and yields
  // "tmp". Blanks count as part of the name. Where nothing is left to name, as for "/", "/.." and
  // the empty text, the text comes back as typed.
  for (const Case& c : {Case{"/tmp/out/merged.pdf", "merged.pdf"},
                        {"/tmp/out/merged.pdf \t", "merged.pdf \t"},
                        {"  /tmp/out/merged.pdf", "merged.pdf"},
                        {"/tmp/out/..", "tmp"},
                        {"/tmp/out/.", "out"},
                        {"/tmp/out/./..//", "tmp"},
                        {"/tmp/a/../b.pdf", "b.pdf"},
                        {"/", "/"},
                        {"/..", "/.."},
                        {"", ""}}) {
    EXPECT_EQ(destination_name(c.typed), c.name) << c.typed;
  }
  // A relative path is named from the folder it is typed against.
  EXPECT_EQ(destination_name("merged.pdf"), "merged.pdf");
  // The expected name is worked out from the working directory, so the check holds wherever the
  // tests are started: in /work/build, ".." is "work".
  EXPECT_EQ(destination_name(".."), fs::current_path().parent_path().filename().string());
}

// Encrypts the locked file and is later typed into the prompt, so the two must stay the same.
constexpr const char* password = "merge me";

class MergeRuns : public testing::PageRuns<MergePanel, MergeMessage> {
 protected:
  MergeRuns() : PageRuns(merge_update, merge_columns()) {}
};

TEST_F(MergeRuns, ThreeFilesOneOfThemUnlockedByItsPasswordAreMergedIntoTheDestination) {
  const fs::path first = fixtures::write_file(dir_ / "first.pdf", fixtures::make_pdf({.pages = 2}));
  const fs::path locked = fixtures::write_file(
      dir_ / "locked.pdf",
      fixtures::encrypt_pdf(fixtures::make_pdf({.pages = 3}), fixtures::Cipher::Aes256, password, "owner"));
  const fs::path last = fixtures::write_file(dir_ / "last.pdf", fixtures::make_pdf({.pages = 4}));
  load({first, locked, last});
  // Stops the test here if a file failed to load, since the steps below index the rows.
  ASSERT_EQ(panel().list.rows.size(), 3u);

  loop_.dispatch(ft::Table{lm::OpenPasswordPrompt{1}});
  loop_.dispatch(ft::Table{lm::PasswordInput{password}});
  loop_.dispatch(ft::Table{lm::SubmitPassword{}});
  // The prompt closes some time after the submit, so the loop runs until it does. The merge needs
  // the unlocked row, hence the hard stop.
  ASSERT_TRUE(run_until([](const MergePanel& p) { return !p.prompt.is_open(); }));
  EXPECT_EQ(panel().list.rows[1].lock, LockState::Unlocked);

  // Sets the page ranges of row 2, last.pdf, to two of its four pages. The total is then 2 + 3 + 2
  // = 7; without the range it would be 9, and with it on the locked row 8.
  loop_.dispatch(ft::Table{lm::CellEdited{"2-3", 2, 5}});
  const fs::path output = dir_ / "merged.pdf";
  loop_.dispatch(pm::DestinationEdited{output.string()});
  loop_.dispatch(pm::Run{});
  EXPECT_TRUE(panel().run.running);
  ASSERT_TRUE(ended());
  loop_.process();

  EXPECT_EQ(panel().run.status_text, "Done — 3 files merged into 7 pages (output: merged.pdf)");
  EXPECT_FALSE(panel().run.status_is_error);
  EXPECT_EQ(panel().run.progress_value, 1);
  // Reads the result back without a password: the encryption of the one locked input must not
  // carry over to the merged file.
  const auto merged = pdf_core::inspect_document(output, std::nullopt);
  ASSERT_TRUE(merged) << merged.error().message();
  EXPECT_EQ(merged->pages, 7u);
  EXPECT_EQ(merged->lock, LockState::Unencrypted);
  const fixtures::CheckResult check = fixtures::qpdf_check(output);
  EXPECT_TRUE(check.ok) << check.output;
  // The exact listing also proves that the run left no temporary file beside its output.
  EXPECT_EQ(dir_.file_names(), (std::vector<std::string>{"first.pdf", "last.pdf", "locked.pdf", "merged.pdf"}));
}

}  // namespace
}  // namespace vintrelsheaf
