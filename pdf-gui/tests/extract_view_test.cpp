// The Extract page as a user sees it: which controls answer in which state (clicked through the
// real widgets), what the sections show, the total line, and pictures of the page empty, with
// rows, running, done and failed, in both themes and both languages.
#include "panels/extract/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/translation/translations.hpp"
#include "panels/extract/update.hpp"
#include "support/page_view.hpp"
#include "support/table_rows.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace em = extract_message;
namespace pm = panel_message;
using pdf_core::LockState;
using testing::DrawLog;
using testing::file_row;
using Sent = std::vector<ExtractMessage>;

// One row for each lock state the page can show, with 48, 3 and 10 pages. The total line and the
// failed picture depend on these counts.
ExtractPanel three_rows() {
  ExtractPanel panel = extract_columns();
  panel.list.rows = {file_row("annual-report-2023.pdf", 2'400'000, 48, 1'700'000'000),
                     file_row("contract.pdf", 52'000, 3, 1'690'000'000, LockState::Locked),
                     file_row("bank-statement.pdf", 380'000, 10, 1'695'000'000, LockState::Unlocked)};
  return panel;
}

// Binds the panel, its messages and the view function to the shared page fixture, which draws the
// view and collects what clicks send.
class ExtractPage : public testing::ToolPageTest<ExtractPanel, ExtractMessage, extract_view> {};

// Clicks return the messages sent and do not apply them, so the panel stays as built and each line
// starts from the same open sections.
TEST_F(ExtractPage, TheControlsOfTheSectionsAndTheirToggles) {
  ExtractPanel panel = three_rows();
  EXPECT_EQ(click_text(panel, tr("extract.separate_files")), Sent{em::SeparateFilesToggled{true}});
  EXPECT_EQ(click_text(panel, tr("common.overwrite_exists")), Sent{pm::OverwriteToggled{true}});
  EXPECT_EQ(click_text(panel, tr("common.browse")), Sent{pm::BrowseOutputDir{}});
  EXPECT_EQ(click_text(panel, tr("extract.settings")), Sent{em::ToggleExtractSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.output_settings")), Sent{pm::ToggleOutputSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.file_names_settings")), Sent{pm::ToggleFileNameSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.show_advanced")), Sent{pm::ToggleAdvanced{}});
  EXPECT_EQ(click_text(panel, "Remove"), Sent{}) << "no row selected";
  // Any valid index would do; the button answers only once a row is selected.
  panel.list.selected = 2;
  EXPECT_EQ(click_text(panel, "Remove"), Sent{ft::RemoveSelected{}});
  EXPECT_FALSE(show(panel).text(tr("common.move_up"))) << "the order of the rows is not the user's to set";
}

TEST_F(ExtractPage, TheDiscardBookmarksOptionShowsOnlyWithTheAdvancedOptions) {
  ExtractPanel panel = three_rows();
  // Set before the first drawing, so the option is hidden even when it is switched on. It also
  // makes the click below send false, since the message carries the new value and is not a bare
  // toggle.
  panel.discard_bookmarks = true;
  EXPECT_FALSE(show(panel).text(tr("settings.discard_bookmarks")));
  panel.show_advanced = true;
  const DrawLog log = show(panel);
  for (const char* key : {"settings.discard_bookmarks", "output_options.compression", "output_options.pdf_version",
                          "common.hide_advanced"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  EXPECT_EQ(click_text(panel, tr("settings.discard_bookmarks")), Sent{pm::DiscardBookmarksToggled{false}});
}

TEST_F(ExtractPage, CollapsedSectionsKeepTheirHeadersAlone) {
  ExtractPanel panel = three_rows();
  panel.pages = "10-12";
  panel.prefix = "cut_";
  DrawLog log = show(panel);
  // Shows that both texts are drawn while the sections are open, so that a missing text after
  // collapsing means something.
  for (const char* text : {"10-12", "cut_"}) EXPECT_TRUE(log.text(text)) << text;
  panel.show_extract_settings = panel.show_output_settings = panel.show_file_name_settings = false;
  log = show(panel);
  for (const char* key : {"extract.settings", "common.output_settings", "common.file_names_settings"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  // The switch for the advanced options disappears with the rest, as it sits inside one of the
  // collapsed sections.
  for (const char* key : {"extract.extract_pages", "extract.separate_files", "common.overwrite_exists",
                          "common.show_advanced", "common.prefix_label", "common.browse"})
    EXPECT_FALSE(log.text(tr(key))) << key;
  EXPECT_FALSE(log.text("10-12"));
}

TEST_F(ExtractPage, TheTotalLineCountsEveryPageOfEveryFile) {
  // 48 + 3 + 10 = 61: the pages of the locked file count as well.
  EXPECT_TRUE(show(three_rows()).text("Total pages: 61"));
  EXPECT_TRUE(show(extract_columns()).text("Total pages: 0"));
  EXPECT_TRUE(show(extract_columns()).text(tr("common.empty_table")));
}

// Pictures ------------------------------------------------------------------------------------

struct Scene {
  // Becomes part of the picture's name and selects the extra steps for the done and error scenes,
  // so renaming one here needs the same change in the picture test.
  std::string name;
  ExtractPanel panel;
  bool scrolled = false;
};

// The later scenes are copies of the one with rows, so a change to one does not leak into the
// next.
std::vector<Scene> scenes() {
  std::vector<Scene> all;
  all.push_back({"empty", extract_columns()});
  ExtractPanel rows = three_rows();
  rows.list.selected = 0;
  rows.pages = "1-3, 7";
  rows.output_dir = "/home/ana/Documents";
  all.push_back({"rows", rows});
  ExtractPanel running = rows;
  running.separate_files = true;
  // The run is only marked as started. Fixed text and progress stand in for an operation, so the
  // picture is the same each time.
  start_run(running.run);
  running.run.status_text = "Writing range 1 of 2: pages 1–3…";
  running.run.progress_value = 0.42f;
  all.push_back({"running", running, true});
  ExtractPanel done = rows;
  // The file count in the closing line comes from what the run recorded, not from the rows, so it
  // has to be filled in by hand.
  done.latest_run.files = 3;
  done.run.progress_value = 1;
  all.push_back({"done", done, true});
  ExtractPanel failed = rows;
  failed.show_advanced = true;
  // The first file has 48 pages and takes both ranges. The second has 3, so "1-3" fits and 12 is
  // out of bounds.
  failed.pages = "1-3, 12";
  // Without a password for the locked row, the run would be refused for that first and the range
  // would never be tested.
  store_password(failed.passwords, failed.list.rows[1].path, "pw");
  all.push_back({"error", failed, true});
  return all;
}

class ExtractPictures : public testing::PagePictures {};

TEST_P(ExtractPictures, EveryStateOfThePage) {
  for (Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    // The state is built in the picture's language, as the window builds it.
    ExtractPanel panel = std::move(scene.panel);
    panel.list.columns = extract_columns().list.columns;
    // Status lines are stored as finished text in the current language, so they are made here and
    // not in scenes().
    if (scene.name == "done") panel.run.status_text = extract_done_text(panel, 3);
    if (scene.name == "error") {
      // The real check writes the error line. It returns no task, so no operation starts while the
      // picture is taken.
      EXPECT_TRUE(extract_update(panel, panel_message::Run{}).is_none());
      EXPECT_TRUE(panel.run.status_is_error);
    }
    // The suffix keeps the pictures of each theme and language apart, since the scene names repeat
    // for every combination.
    testing::page_picture(extract_view(panel), "extract_" + scene.name + suffix(), scene.scrolled);
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ExtractPictures, testing::themes_and_languages());

}  // namespace
}  // namespace vintrelsheaf
