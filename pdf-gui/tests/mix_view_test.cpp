// The Mix page as a user sees it: which toolbar buttons answer in which state (clicked through the
// real widgets; its Run button is in page_run_checks_test.cpp), the pace and reverse cells reaching
// the page as its own messages, the collapsed destination section, the empty table's text, the
// total line, and pictures of the page empty, with rows, running, done and failed, in both themes
// and both languages.
#include "panels/mix/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "panels/mix/update.hpp"
#include "support/draw_log.hpp"
#include "support/page_scenes.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace pm = panel_message;
namespace xm = mix_message;
using pdf_core::LockState;
using pdf_core::MixInput;
using testing::DrawLog;
using testing::file_row;
using testing::pixel_is;
using toolkit::Point;

// The page area of the window at its default size, right of the expanded sidebar.
const toolkit::Size page_area{940, 700};
// Wide and tall enough to show the whole page and the whole table without scrolling.
const toolkit::Size whole_page{1300, 1000};

MixPanel three_rows() {
  MixPanel panel = mix_columns();
  panel.list.rows = {
      MixInput{file_row("odd-pages-scan.pdf", 2'400'000, 12, 1'700'000'000), 1, false},
      MixInput{file_row("even-pages-scan.pdf", 2'300'000, 12, 1'700'000'500, LockState::Locked), 17, true},
      MixInput{file_row("cover.pdf", 52'000, 10, 1'695'000'000, LockState::Unlocked), 2, false}};
  panel.list.rows[2].file.page_ranges = "1-3";
  panel.list.rows[2].file.selected_pages = 3;
  return panel;
}

class MixPage : public ::testing::Test {
 protected:
  void TearDown() override {
    set_locale(Language::English);
    set_theme(Theme::Light);
  }
  DrawLog show(const MixPanel& panel) {
    screen_.view(mix_view(panel));
    return record(screen_);
  }
  // Clicks the middle of the first text drawn with `label`: the messages the page sent.
  std::vector<MixMessage> click_text(const MixPanel& panel, const std::string& label) {
    const DrawLog log = show(panel);
    const testing::DrawnText* text = log.text(label);
    EXPECT_TRUE(text) << label;
    if (!text) return {};
    return screen_.click(Point{text->position.x + 3, text->position.y + text->size * 0.6f});
  }

  testing::Screen<MixMessage> screen_{whole_page};
};

TEST_F(MixPage, RemoveAndTheMovesAnswerOnlyWhileTheirRowsExist) {
  struct Case {
    std::string name;
    std::optional<std::size_t> selected;
    bool remove, up, down;
  };
  for (const Case& c : {Case{"no selection", std::nullopt, false, false, false},
                        Case{"the first row", 0, true, false, true}, Case{"the last row", 2, true, true, false}}) {
    SCOPED_TRACE(c.name);
    MixPanel panel = three_rows();
    panel.list.selected = c.selected;
    using Sent = std::vector<MixMessage>;
    EXPECT_EQ(click_text(panel, "Remove"), c.remove ? Sent{ft::RemoveSelected{}} : Sent{});
    EXPECT_EQ(click_text(panel, "Move up"), c.up ? Sent{ft::MoveUp{}} : Sent{});
    EXPECT_EQ(click_text(panel, "Move down"), c.down ? Sent{ft::MoveDown{}} : Sent{});
  }
}

TEST_F(MixPage, ThePaceCellShowsTheStoredPaceAndItsEditsAndTheReverseClicksComeAsThePagesMessages) {
  MixPanel panel = three_rows();
  const DrawLog log = show(panel);
  const testing::DrawnText* pace = log.text("17");
  ASSERT_TRUE(pace) << "the second row's pace";
  std::vector<MixMessage> sent = screen_.click(Point{pace->position.x + 2, pace->position.y + 6});
  sent = screen_.type("5");
  ASSERT_EQ(sent.size(), 1u);
  const auto* edited = std::get_if<xm::PaceEdited>(&sent.front());
  ASSERT_TRUE(edited);
  EXPECT_EQ(edited->row, 1u);
  EXPECT_NE(edited->text.find('5'), std::string::npos);

  // The reverse checkboxes are the 14-px boxes of the table, one per row, in row order, above the
  // overwrite checkbox.
  std::vector<toolkit::Rectangle> boxes;
  for (const testing::DrawnQuad& q : show(panel).quads)
    if (q.bounds.width == 14 && q.bounds.height == 14) boxes.push_back(q.bounds);
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(screen_.click(boxes[2].center()), std::vector<MixMessage>{xm::ReverseToggled{2}});
}

TEST_F(MixPage, CollapsingTheDestinationHidesItsRowsAndTheAdvancedOptionsStartHidden) {
  MixPanel panel = three_rows();
  DrawLog log = show(panel);
  for (const char* key : {"common.overwrite_exists", "common.show_advanced", "common.browse"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  EXPECT_FALSE(log.text(tr("output_options.compression")));

  panel.show_advanced = true;
  log = show(panel);
  EXPECT_TRUE(log.text(tr("common.hide_advanced")));
  EXPECT_TRUE(log.text(tr("output_options.compression")));
  EXPECT_TRUE(log.text(tr("output_options.pdf_version")));

  panel.show_destination = false;
  log = show(panel);
  EXPECT_TRUE(log.text(tr("common.destination_file")));
  for (const char* key :
       {"common.overwrite_exists", "common.hide_advanced", "output_options.compression", "common.browse"})
    EXPECT_FALSE(log.text(tr(key))) << key;

  EXPECT_EQ(click_text(panel, tr("common.destination_file")),
            std::vector<MixMessage>{pm::ToggleDestinationSection{}});
  panel.show_destination = true;
  EXPECT_EQ(click_text(panel, tr("common.hide_advanced")), std::vector<MixMessage>{pm::ToggleAdvanced{}});
  EXPECT_EQ(click_text(panel, tr("common.browse")), std::vector<MixMessage>{pm::BrowseDestination{}});
}

TEST_F(MixPage, TheTotalLineCountsTheSelectedPages) {
  const DrawLog log = show(three_rows());
  const testing::DrawnText* total = log.text("Total pages: 27");
  ASSERT_TRUE(total) << "12 + 12 + 3 of 10";
  EXPECT_TRUE(testing::near(total->color, current_palette().muted_text));
  EXPECT_TRUE(show(mix_columns()).text("Total pages: 0"));
  EXPECT_TRUE(show(mix_columns()).text(tr("common.empty_table")));
}

TEST_F(MixPage, TheEmptyTableTextStaysInSightWhenTheColumnsAreWiderThanTheWindow) {
  testing::Screen<MixMessage> narrow{page_area};
  narrow.view(mix_view(mix_columns()));
  const DrawLog log = record(narrow);
  const testing::DrawnText* text = log.text(tr("common.empty_table"));
  ASSERT_TRUE(text);
  EXPECT_GT(columns_width(mix_columns().list.columns), page_area.width);
  const float middle = text->position.x + text->bounds.width / 2;
  EXPECT_NEAR(middle, page_area.width / 2, 40) << "centred on what the window shows of the table";
}

// Pictures ------------------------------------------------------------------------------------

struct Scene {
  std::string name;
  MixPanel panel;
  bool scrolled = false;     // shows the bottom of the page: the status banner and the run row
  bool table_right = false;  // the table scrolled sideways to its pace and reverse cells
};

std::vector<Scene> scenes() {
  std::vector<Scene> all;
  all.push_back({"empty", mix_columns()});
  MixPanel rows = three_rows();
  rows.list.selected = 1;
  rows.destination = "/home/ana/Documents/booklet.pdf";
  all.push_back({"rows", rows});
  all.push_back({"rows_right", rows, false, true});
  MixPanel running = rows;
  start_run(running.run);
  running.run.status_text =
      "Interleaving pages (odd-pages-scan.pdf: pace 1 (normal), even-pages-scan.pdf: pace 17 "
      "(reversed), cover.pdf: pace 2 (normal))…";
  running.run.progress_value = 0.42f;
  all.push_back({"running", running, true});
  MixPanel done = rows;
  done.latest_run.output = done.destination;
  done.run.progress_value = 1;
  all.push_back({"done", done, true});
  MixPanel failed = rows;
  failed.show_advanced = true;
  failed.run.status_text = "output file already exists: /home/ana/Documents/booklet.pdf";
  failed.run.status_is_error = true;
  all.push_back({"error", failed, true});
  return all;
}

class MixPictures : public testing::PagePictures {};

TEST_P(MixPictures, EveryStateOfThePage) {
  for (Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    // The state is built in the picture's language, as the window builds it.
    MixPanel panel = std::move(scene.panel);
    panel.list.columns = mix_columns().list.columns;
    if (scene.name == "done") panel.run.status_text = mix_done_text(panel, 27);
    testing::Screen<MixMessage> screen(page_area);
    screen.view(mix_view(panel));
    if (scene.scrolled) {
      screen.move_to({400, 600});
      screen.wheel(40);
    }
    if (scene.table_right) {
      screen.move_to({400, 150});
      screen.wheel(0, -40);  // right
    }
    const toolkit::Pixels pixels = screen.picture("mix_" + scene.name + suffix());
    EXPECT_TRUE(pixel_is(pixels, 6, page_area.height - 4, current_palette().page_background))
        << "the page background";
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, MixPictures, testing::themes_and_languages(),
                         testing::theme_and_language_name);

}  // namespace
}  // namespace vintrelsheaf
