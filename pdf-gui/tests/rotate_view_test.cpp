// The Rotate page as a user sees it (its Run button is in page_run_checks_test.cpp): the rotation
// lists and what they offer (clicked through the real pick lists), the collapsed sections, the
// total line, and pictures of the page empty, with rows, running, done and failed, in both themes
// and both languages.
#include "panels/rotate/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "panels/rotate/update.hpp"
#include "support/draw_log.hpp"
#include "support/page_scenes.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace pm = panel_message;
namespace rm = rotate_message;
using pdf_core::LockState;
using pdf_core::RotationAngle;
using pdf_core::RotationTarget;
using testing::DrawLog;
using testing::file_row;
using testing::pixel_is;
using toolkit::Point;

// The page area of the window at its default size, right of the expanded sidebar.
const toolkit::Size page_area{940, 700};
// Tall enough to show the whole page without scrolling.
const toolkit::Size tall_page{940, 1200};

// Builds the shared sample by hand on top of rotate_columns(): an ordinary row, a locked one and
// an unlocked one. The page counts 36, 3 and 20 give the 59 that the total line test expects, so a
// changed count must be changed there too. Angle and target are left as rotate_columns() sets
// them, and the list tests look for those defaults by their labels.
RotatePanel three_rows() {
  RotatePanel panel = rotate_columns();
  panel.list.rows = {file_row("landscape-slides.pdf", 4'800'000, 36, 1'700'000'000),
                     file_row("signed-contract.pdf", 52'000, 3, 1'690'000'000, LockState::Locked),
                     file_row("scanned-upside-down.pdf", 8'100'000, 20, 1'695'000'000, LockState::Unlocked)};
  // "2-5, 9" names pages 2, 3, 4, 5 and 9, hence the 5 in selected_pages. The two fields are set
  // separately here, so they must be kept in step by hand.
  panel.list.rows[2].page_ranges = "2-5, 9";
  panel.list.rows[2].selected_pages = 5;
  panel.output_dir = "/home/ana/Documents/rotated";
  return panel;
}

// Messages returned by a click are compared, not applied: the panel changes just where a test
// assigns to it. The screen, however, lives through the whole test, so an open menu or a focused
// field carries over from one helper call to the next.
class RotatePage : public ::testing::Test {
 protected:
  // Language and theme are set through free functions and outlive a test, so they are put back for
  // whatever runs next.
  void TearDown() override {
    set_locale(Language::English);
    set_theme(Theme::Light);
  }
  // The positions in the returned log belong to this frame; after a change to the panel, call it
  // again before clicking.
  DrawLog show(const RotatePanel& panel) {
    screen_.view(rotate_view(panel));
    return record(screen_);
  }
  // Clicks the middle of the first text drawn with `label` in the frame drawn now.
  std::vector<RotateMessage> click_drawn(const DrawLog& log, const std::string& label) {
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros can't be used in a function
    // that returns a value. A missing label therefore fails here and then gives an empty list.
    const testing::DrawnText* text = log.text(label);
    EXPECT_TRUE(text) << label;
    if (!text) return {};
    return screen_.click(Point{text->position.x + 3, text->position.y + text->size * 0.6f});
  }
  // Draws the panel first, so the click uses positions that match the state passed in.
  std::vector<RotateMessage> click_text(const RotatePanel& panel, const std::string& label) {
    return click_drawn(show(panel), label);
  }

  testing::Screen<RotateMessage> screen_{tall_page};
};

TEST_F(RotatePage, TheRotationListsOfferTheThreeWholeFileTargetsAndTheThreeAnglesAndSendTheChoice) {
  struct Case {
    std::string shown;                 // the list's label now
    std::vector<std::string> offered;  // what its menu lists
    std::string chosen;
    RotateMessage sent;
  };
  // The first label of each case is the default choice, and the chosen one differs from it, so the
  // message can't simply echo the current value.
  const std::vector<Case> cases = {
      {"All pages",
       {"All pages", "Even pages", "Odd pages"},
       "Odd pages",
       rm::TargetSelected{RotationTarget::odd_pages()}},
      {"90 degrees clockwise",
       {"90 degrees clockwise", "180 degrees clockwise", "90 degrees counter-clockwise"},
       "180 degrees clockwise",
       rm::AngleSelected{RotationAngle::Cw180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const RotatePanel panel = three_rows();
    EXPECT_TRUE(click_text(panel, c.shown).empty()) << "opening the list sends nothing";
    // Recorded without setting the view again: the open menu is state of the screen, and the panel
    // knows nothing of it.
    const DrawLog open = record(screen_);
    // The current label is excused, as its text on the list itself could satisfy the lookup
    // without any menu; the check bears on the other two options.
    for (const std::string& option : c.offered) EXPECT_TRUE(open.text(option) || option == c.shown) << option;
    EXPECT_FALSE(open.text(tr("enum.rotation_target.page_range"))) << "a page range is a row's own";
    // The menu is drawn last, over the page: its entry of the choice is the last text so named.
    const testing::DrawnText* entry = nullptr;
    // There is no break, so a later match replaces an earlier one.
    for (const testing::DrawnText& t : open.texts)
      if (t.content == c.chosen) entry = &t;
    ASSERT_TRUE(entry);
    EXPECT_EQ(screen_.click(Point{entry->position.x + 3, entry->position.y + 6}), std::vector<RotateMessage>{c.sent});
    // A new screen drops what the clicks left behind, so the next case starts with its lists
    // closed.
    screen_ = testing::Screen<RotateMessage>(tall_page);
  }
}

TEST_F(RotatePage, CollapsedSectionsKeepTheirHeadersAlone) {
  RotatePanel panel = three_rows();
  DrawLog log = show(panel);
  for (const char* key : {"rotate.rotate", "common.overwrite_exists", "common.show_advanced", "common.prefix_label"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  EXPECT_FALSE(log.text(tr("output_options.compression"))) << "the advanced options start hidden";

  // Must be on before the sections are collapsed below: otherwise the compression option would be
  // absent anyway, and its absence would prove nothing about collapsing.
  panel.show_advanced = true;
  log = show(panel);
  EXPECT_TRUE(log.text(tr("output_options.compression")));
  EXPECT_TRUE(log.text(tr("output_options.pdf_version")));

  panel.show_rotate_settings = panel.show_output_settings = panel.show_file_name_settings = false;
  log = show(panel);
  for (const char* key : {"rotate.settings", "common.output_settings", "common.file_names_settings"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  // These texts stand inside the sections. The switch is looked for as "hide" here, since that is
  // its label while the advanced options are on.
  for (const char* key : {"rotate.rotate", "common.overwrite_exists", "common.hide_advanced",
                          "output_options.compression", "common.browse", "common.prefix_label"})
    EXPECT_FALSE(log.text(tr(key))) << key;
  EXPECT_TRUE(panel.show_advanced) << "the stored options stay";
}

// The same panel is drawn before each click, so a toggle message collapses nothing and the later
// labels are still there to be clicked.
TEST_F(RotatePage, TheHeadersBrowseAndTheFieldsSendTheirMessages) {
  RotatePanel panel = three_rows();
  EXPECT_EQ(click_text(panel, tr("rotate.settings")), std::vector<RotateMessage>{rm::ToggleRotateSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.output_settings")), std::vector<RotateMessage>{pm::ToggleOutputSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.file_names_settings")),
            std::vector<RotateMessage>{pm::ToggleFileNameSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.show_advanced")), std::vector<RotateMessage>{pm::ToggleAdvanced{}});
  EXPECT_EQ(click_text(panel, tr("common.browse")), std::vector<RotateMessage>{pm::BrowseOutputDir{}});
  EXPECT_EQ(click_text(panel, tr("common.overwrite_exists")), std::vector<RotateMessage>{pm::OverwriteToggled{true}});

  click_text(panel, "Vintrelsheaf_");
  // The click lands near the start of the text. End moves the caret behind the last character, so
  // that the typed letter is appended, and moving it sends no message.
  EXPECT_EQ(screen_.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::End)), std::vector<RotateMessage>{});
  EXPECT_EQ(screen_.type("x"), std::vector<RotateMessage>{pm::PrefixEdited{"Vintrelsheaf_x"}});
  click_text(panel, "/home/ana/Documents/rotated");
  screen_.key(toolkit::keyboard::Key::named(toolkit::keyboard::Named::End));
  EXPECT_EQ(screen_.type("2"), std::vector<RotateMessage>{pm::OutputDirEdited{"/home/ana/Documents/rotated2"}});
}

TEST_F(RotatePage, TheTotalLineCountsEveryPageOfEveryRow) {
  const DrawLog log = show(three_rows());
  // The third row has just 5 pages selected and the second is locked, yet both count in full.
  const testing::DrawnText* total = log.text("Total pages: 59");
  ASSERT_TRUE(total) << "36 + 3 + 20, whatever the rows' page ranges";
  EXPECT_TRUE(testing::near(total->color, current_palette().muted_text));
  EXPECT_TRUE(show(rotate_columns()).text("Total pages: 0"));
  EXPECT_TRUE(show(rotate_columns()).text(tr("common.empty_table")));
}

// Pictures ------------------------------------------------------------------------------------

struct Scene {
  // Goes into the picture's file name, and "done" is also compared by the test to fill in the
  // summary.
  std::string name;
  RotatePanel panel;
  bool scrolled = false;  // shows the bottom of the page: the status banner and the run row
};

// The later scenes are copies of "rows", so they share its selected row, angle and target and
// differ in their run state, the error scene also in its open advanced options.
std::vector<Scene> scenes() {
  std::vector<Scene> all;
  all.push_back({"empty", rotate_columns()});
  RotatePanel rows = three_rows();
  rows.list.selected = 2;
  rows.angle = RotationAngle::Ccw90;
  rows.target = RotationTarget::even_pages();
  all.push_back({"rows", rows});
  RotatePanel running = rows;
  // Comes before the two lines below, because starting a run clears the status text and sets the
  // progress to 0.
  start_run(running.run);
  running.run.status_text = "Rotating file 1 of 3: landscape-slides.pdf";
  running.run.progress_value = 0.42f;
  all.push_back({"running", running, true});
  RotatePanel done = rows;
  // The status text is left out here: the test makes it with rotate_summary_text() in the
  // picture's language.
  done.latest_run = {done.output_dir, 3};
  done.run.progress_value = 1;
  all.push_back({"done", done, true});
  RotatePanel failed = rows;
  failed.show_advanced = true;
  failed.run.status_text =
      "Failed rotating landscape-slides.pdf: output file already exists: "
      "/home/ana/Documents/rotated/Vintrelsheaf_landscape-slides.pdf";
  failed.run.status_is_error = true;
  all.push_back({"error", failed, true});
  return all;
}

class RotatePictures : public testing::PagePictures {};

TEST_P(RotatePictures, EveryStateOfThePage) {
  // Taken by non-const reference so that the panel can be moved out; the name and the scrolled
  // flag stay usable afterwards.
  for (Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    // The state is built in the picture's language, as the window builds it.
    RotatePanel panel = std::move(scene.panel);
    panel.list.columns = rotate_columns().list.columns;
    if (scene.name == "done") {
      pdf_core::BatchSummary summary;
      // Three outputs to match the three rows and the 3 in latest_run; that the paths are the same
      // doesn't matter to a count.
      summary.outputs.assign(3, "/home/ana/Documents/rotated/out.pdf");
      panel.run.status_text = rotate_summary_text(panel, summary).text;
    }
    testing::Screen<RotateMessage> screen(page_area);
    screen.view(rotate_view(panel));
    if (scene.scrolled) {
      // The pointer is put over the page first, since a wheel event goes to what lies under it.
      screen.move_to({400, 600});
      screen.wheel(40);
    }
    const toolkit::Pixels pixels = screen.picture("rotate_" + scene.name + suffix());
    // Samples the point (6, 696), near the lower left corner, in scrolled and unscrolled scenes
    // alike.
    EXPECT_TRUE(pixel_is(pixels, 6, page_area.height - 4, current_palette().page_background))
        << "the page background";
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, RotatePictures, testing::themes_and_languages(),
                         testing::theme_and_language_name);

}  // namespace
}  // namespace vintrelsheaf
