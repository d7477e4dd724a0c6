// The Merge page as a user sees it: which controls answer in which state (clicked through the
// real widgets), what the sections show, the looks of the status banner, the run button and the
// drop target, and pictures of the page empty, with rows, running, done and failed, in both
// themes and both languages.
#include "panels/merge/view.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "panels/file_table_panel/view.hpp"
#include "panels/merge/update.hpp"
#include "support/draw_log.hpp"
#include "support/page_scenes.hpp"
#include "support/screen.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace mm = merge_message;
namespace pm = panel_message;
using pdf_core::FileInfo;
using pdf_core::LockState;
using testing::DrawLog;
using testing::file_row;
using testing::pixel_is;
using toolkit::Color;
using toolkit::Point;

// The page area of the window at its default size, right of the expanded sidebar.
const toolkit::Size page_area{940, 700};
// Tall enough to show the whole page without scrolling.
const toolkit::Size tall_page{940, 1100};

MergePanel three_rows() {
  MergePanel panel = merge_columns();
  panel.list.rows = {file_row("annual-report-2023.pdf", 2'400'000, 48, 1'700'000'000),
                     file_row("contract.pdf", 52'000, 3, 1'690'000'000, LockState::Locked),
                     file_row("bank-statement.pdf", 380'000, 10, 1'695'000'000, LockState::Unlocked)};
  panel.list.rows[2].page_ranges = "1-3";
  panel.list.rows[2].selected_pages = 3;
  return panel;
}

class MergePage : public ::testing::Test {
 protected:
  void TearDown() override {
    set_locale(Language::English);
    set_theme(Theme::Light);
  }
  // Draws the page for `panel` and returns what it drew.
  DrawLog show(const MergePanel& panel) {
    screen_.view(merge_view(panel));
    return record(screen_);
  }
  // Clicks the middle of the first text drawn with `label`: the messages the page sent.
  std::vector<MergeMessage> click_text(const MergePanel& panel, const std::string& label) {
    const DrawLog log = show(panel);
    const testing::DrawnText* text = log.text(label);
    EXPECT_TRUE(text) << label;
    if (!text) return {};
    return screen_.click(Point{text->position.x + 3, text->position.y + text->size * 0.6f});
  }

  testing::Screen<MergeMessage> screen_{tall_page};
};

TEST_F(MergePage, RemoveAndTheMovesAnswerOnlyWhileTheirRowsExist) {
  struct Case {
    std::string name;
    std::optional<std::size_t> selected;
    bool remove, up, down;
  };
  for (const Case& c :
       {Case{"no selection", std::nullopt, false, false, false}, Case{"the first row", 0, true, false, true},
        Case{"a middle row", 1, true, true, true}, Case{"the last row", 2, true, true, false}}) {
    SCOPED_TRACE(c.name);
    MergePanel panel = three_rows();
    panel.list.selected = c.selected;
    EXPECT_EQ(click_text(panel, "Remove"),
              c.remove ? std::vector<MergeMessage>{ft::RemoveSelected{}} : std::vector<MergeMessage>{});
    EXPECT_EQ(click_text(panel, "Move up"),
              c.up ? std::vector<MergeMessage>{ft::MoveUp{}} : std::vector<MergeMessage>{});
    EXPECT_EQ(click_text(panel, "Move down"),
              c.down ? std::vector<MergeMessage>{ft::MoveDown{}} : std::vector<MergeMessage>{});
  }
}

TEST_F(MergePage, CollapsedSectionsKeepTheirHeadersAlone) {
  MergePanel panel = three_rows();
  DrawLog log = show(panel);
  for (const char* key : {"merge.add_blank_odd", "merge.toc", "common.overwrite_exists", "common.show_advanced"})
    EXPECT_TRUE(log.text(tr(key))) << key;
  EXPECT_FALSE(log.text(tr("output_options.compression"))) << "the advanced options start hidden";

  panel.show_advanced = true;
  log = show(panel);
  EXPECT_TRUE(log.text(tr("common.hide_advanced")));
  EXPECT_TRUE(log.text(tr("output_options.compression")));
  EXPECT_TRUE(log.text(tr("output_options.pdf_version")));

  panel.show_merge_settings = false;
  panel.show_destination = false;
  log = show(panel);
  EXPECT_TRUE(log.text(tr("merge.settings")));
  EXPECT_TRUE(log.text(tr("common.destination_file")));
  for (const char* key : {"merge.add_blank_odd", "merge.add_footer", "merge.pages_normalization", "merge.acroforms",
                          "merge.bookmarks", "merge.toc", "common.overwrite_exists", "common.hide_advanced",
                          "output_options.compression", "common.browse"})
    EXPECT_FALSE(log.text(tr(key))) << key;
}

TEST_F(MergePage, TheHeadersAndTheirToggles) {
  MergePanel panel = three_rows();
  EXPECT_EQ(click_text(panel, tr("merge.settings")), std::vector<MergeMessage>{mm::ToggleMergeSettings{}});
  EXPECT_EQ(click_text(panel, tr("common.destination_file")),
            std::vector<MergeMessage>{pm::ToggleDestinationSection{}});
  EXPECT_EQ(click_text(panel, tr("common.show_advanced")), std::vector<MergeMessage>{pm::ToggleAdvanced{}});
  EXPECT_EQ(click_text(panel, tr("common.browse")), std::vector<MergeMessage>{pm::BrowseDestination{}});
}

TEST_F(MergePage, TheTotalLineCountsTheSelectedPages) {
  MergePanel panel = three_rows();
  const DrawLog log = show(panel);
  const testing::DrawnText* total = log.text("Total pages: 54");
  ASSERT_TRUE(total) << "48 + 3 + 3 of 10";
  EXPECT_EQ(total->size, 13);
  EXPECT_TRUE(testing::near(total->color, current_palette().muted_text));
  EXPECT_TRUE(show(merge_columns()).text("Total pages: 0"));
  EXPECT_EQ(ft::page_total(panel.list), 61u) << "the pages without their ranges: 48 + 3 + 10";
}

// The block of the table is 280 px high below the 12-px margin and the toolbar; while files are
// dragged over the window it is framed by a 2-px accent border.
TEST_F(MergePage, TheTableBlockTakesTheDropTargetLookWhileFilesAreDraggedOverTheWindow) {
  MergePanel panel = three_rows();
  auto drop_frames = [](const DrawLog& log) {
    std::vector<testing::DrawnQuad> frames;
    for (const testing::DrawnQuad& q : log.quads)
      if (q.border.width == 2 && testing::near(q.border.color, current_palette().accent)) frames.push_back(q);
    return frames;
  };
  EXPECT_TRUE(drop_frames(show(panel)).empty());
  panel.drag_hover = true;
  const auto frames = drop_frames(show(panel));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].bounds.height, 280);
  EXPECT_EQ(frames[0].bounds.x, 12);
  EXPECT_EQ(frames[0].bounds.width, tall_page.width - 12 - 12 - 10 - 8) << "the scrollbar keeps its room";
}

TEST_F(MergePage, TheStatusBannerLooksOfRunningDoneAndFailed) {
  struct Case {
    std::string name;
    bool running;
    bool error;
    Color background;
    Color border;
    Color text;
  };
  const ThemePalette& p = current_palette();
  for (const Case& c : {Case{"running", true, true, p.info_background, p.accent, p.body_text},
                        Case{"done", false, false, p.success_background, p.success_color, p.success_color},
                        Case{"failed", false, true, p.error_background, p.error_color, p.error_color}}) {
    SCOPED_TRACE(c.name);
    MergePanel panel = three_rows();
    panel.run.running = c.running;
    panel.run.status_is_error = c.error;
    panel.run.status_text = "a status line";
    const DrawLog log = show(panel);
    const testing::DrawnText* line = log.text("a status line");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->size, 13);
    EXPECT_TRUE(testing::near(line->color, c.text));
    const testing::DrawnQuad* box = nullptr;
    for (const testing::DrawnQuad& q : log.quads)
      if (q.bounds.contains(line->position) && testing::near(q.background, c.background)) box = &q;
    ASSERT_TRUE(box) << "the banner behind the line";
    EXPECT_TRUE(testing::near(box->border.color, c.border));
    EXPECT_EQ(line->position.x - box->bounds.x, 10) << "10 px in from the banner's left edge";
  }
  EXPECT_FALSE(show(three_rows()).text("a status line"));
}

// Pictures ------------------------------------------------------------------------------------

struct Scene {
  std::string name;
  MergePanel panel;
  bool scrolled = false;  // shows the bottom of the page: the status banner and the run row
};

std::vector<Scene> scenes() {
  std::vector<Scene> all;
  all.push_back({"empty", merge_columns()});
  MergePanel rows = three_rows();
  rows.list.selected = 1;
  rows.destination = "/home/ana/Documents/merged.pdf";
  all.push_back({"rows", rows});
  MergePanel running = rows;
  start_run(running.run);
  running.run.status_text = "Loading annual-report-2023.pdf…";
  running.run.progress_value = 0.42f;
  all.push_back({"running", running, true});
  MergePanel done = rows;
  done.latest_run = {done.destination, done.list.rows.size()};
  done.run.status_text = merge_done_text(done, 54);
  done.run.progress_value = 1;
  all.push_back({"done", done, true});
  MergePanel failed = rows;
  failed.show_advanced = true;
  failed.run.status_text = "output file already exists: /home/ana/Documents/merged.pdf";
  failed.run.status_is_error = true;
  all.push_back({"error", failed, true});
  return all;
}

class MergePictures : public testing::PagePictures {};

TEST_P(MergePictures, EveryStateOfThePage) {
  for (Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    // The state is built in the picture's language, as the window builds it.
    MergePanel panel = std::move(scene.panel);
    panel.list.columns = merge_columns().list.columns;
    if (scene.name == "done") panel.run.status_text = merge_done_text(panel, 54);
    testing::Screen<MergeMessage> screen(page_area);
    screen.view(merge_view(panel));
    if (scene.scrolled) {
      screen.move_to({400, 400});
      screen.wheel(40);
    }
    const toolkit::Pixels pixels = screen.picture("merge_" + scene.name + suffix());
    const ThemePalette& p = current_palette();
    EXPECT_TRUE(pixel_is(pixels, 6, page_area.height - 4, p.page_background)) << "the page background";
  }
}

// The smallest window leaves the page about 720 by 500 px: the rows keep their controls, the
// table scrolls sideways inside its block instead of squeezing its columns.
TEST_P(MergePictures, AtTheSmallestWindow) {
  for (bool bottom : {false, true}) {
    MergePanel panel = three_rows();
    panel.list.selected = 0;
    panel.show_advanced = true;
    panel.destination = "/home/ana/Documents/a rather long folder name/merged output.pdf";
    panel.latest_run = {panel.destination, panel.list.rows.size()};
    panel.run.status_text = merge_done_text(panel, 54);
    panel.run.progress_value = 1;
    testing::Screen<MergeMessage> screen({720, 500});
    screen.view(merge_view(panel));
    if (bottom) {
      screen.move_to({300, 450});
      screen.wheel(40);
    }
    screen.picture(std::string("merge_smallest_") + (bottom ? "bottom" : "top") + suffix());
    const DrawLog log = record(screen);
    if (!bottom) {
      // Every row with its name and its page-range field.
      for (const FileInfo& row : panel.list.rows) EXPECT_NE(log.text(row.name), nullptr) << row.name;
      EXPECT_NE(log.text("1-3"), nullptr) << "the third row's page ranges";
      // The columns keep their widths: each title drawn starts at least its column's width after
      // the one before, and the columns run on beyond the window.
      const testing::DrawnText* before = nullptr;
      float before_width = 0;
      std::optional<float> first_title;
      float width_from_first = 0;
      int drawn = 0;
      for (const ListColumn& column : panel.list.columns) {
        const testing::DrawnText* title = column.title_key.empty() ? nullptr : log.text(tr(column.title_key));
        if (title && before) {
          EXPECT_GE(title->position.x - before->position.x, before_width) << column.title_key;
        }
        if (title && !first_title) first_title = title->position.x;
        if (first_title) width_from_first += shown_width(column);
        drawn += title ? 1 : 0;
        before = title;
        before_width = shown_width(column);
      }
      EXPECT_GE(drawn, 3);
      ASSERT_TRUE(first_title);
      EXPECT_GT(*first_title + width_from_first, 720) << "the table is wider than the window";
    } else {
      // Scrolled down: the done line and the run button within the window.
      const testing::DrawnText* done = log.text(*panel.run.status_text);
      ASSERT_NE(done, nullptr);
      EXPECT_GE(done->position.y, 0);
      EXPECT_LT(done->position.y + done->size, 500);
      const testing::DrawnText* run = log.text(tr("common.run"));
      ASSERT_NE(run, nullptr);
      EXPECT_GE(run->position.y, 0);
      EXPECT_LT(run->position.y + run->size, 500);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, MergePictures, testing::themes_and_languages());

}  // namespace
}  // namespace vintrelsheaf
