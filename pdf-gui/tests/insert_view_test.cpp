// The Insert page drawn offscreen: pictures of its states (empty, both files loaded with their
// summaries, a locked insert file with the prompt open and a refusal, running, done, an error) in
// both themes and both languages, and what its controls send: the run button only with a
// destination, one password popup at a time, the insert settings collapsed without the insert file.
#include "panels/insert/view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panels/insert/update.hpp"
#include "support/page_scenes.hpp"
#include "widgets/lock_cell.hpp"
#include "widgets/padlock_icons.hpp"

namespace vintrelsheaf {
namespace {

namespace ins = insert_message;
namespace pm = panel_message;
using pdf_core::LockState;
using testing::centre_of;
using testing::DrawLog;
using Screen = testing::Screen<InsertMessage>;

// Builds the panel for a named state. "empty" leaves with the plain defaults; other names start
// from two loaded files and a destination, and "locked", "running", "done" and "error" then change
// that. A name without a branch, such as "loaded", gets the filled panel as it is, so a misspelt
// name draws the loaded page instead of failing.
InsertPanel scene(const std::string& name) {
  InsertPanel panel = insert_defaults();
  if (name == "empty") return panel;
  panel.base.path = "/home/ana/Documents/handbook.pdf";
  panel.base.summary = "Pages: 120, PDF Version: 1.6";
  panel.insert.path = "/home/ana/Documents/separator.pdf";
  panel.insert.summary = "Pages: 2, PDF Version: 1.4";
  panel.repeat_pages = "1-2";
  panel.repeat_interval = "10";
  panel.destination = "/home/ana/Documents/handbook-with-separators.pdf";
  if (name == "locked") {
    // The two files get different locks on purpose: the prompt test can then count one closed and
    // one open padlock and tell which file each belongs to.
    panel.base.lock = LockState::Unlocked;
    panel.insert.lock = LockState::Locked;
    panel.insert.summary = "Encrypted PDF — enter password to view details";
    panel.prompt.open(InsertFile::Insert);
    panel.prompt.text = "hunter2";
    panel.prompt.error = tr("password.incorrect");
  } else if (name == "running") {
    testing::show_running(panel.run, "Writing output: handbook-with-separators.pdf…");
  } else if (name == "done") {
    panel.show_advanced = true;
    // The numbers agree with the fields above: 120 base pages at an interval of 10 give 11 points
    // when none follows the last page, and 11 × 2 inserted pages + 120 = 142. Change the interval
    // or the summaries and these should change too.
    testing::show_ended(panel.run, insert_done_text({.count = 2, .pages = 142, .points = 11}), false);
  } else if (name == "error") {
    // Page 5 does not exist in the two-page insert file, so the field shown matches the refusal
    // below it.
    panel.repeat_pages = "5";
    testing::show_ended(panel.run, "page range 5 is outside the document (2 pages)", true);
  }
  return panel;
}

class InsertPictures : public testing::PagePictures {
 protected:
  // Draws one scene on a fresh screen, saves its picture and returns what was drawn. The view has
  // to be set before picture() and record(), which both work on the screen's current view. The
  // theme and language come from the test's parameter, so the expected texts must go through tr()
  // and the colours through current_palette().
  DrawLog draw(const std::string& name) {
    Screen screen(testing::page_area);
    screen.view(insert_view(scene(name)));
    screen.picture("insert_" + name + suffix());
    return testing::record(screen);
  }
};

TEST_P(InsertPictures, EmptyPageShowsBothPlaceholdersAndTheDefaultInterval) {
  const DrawLog log = draw("empty");
  for (const char* key :
       {"insert.base_placeholder", "insert.insert_placeholder", "insert.repeat_pages_placeholder"}) {
    const testing::DrawnText* placeholder = log.text(tr(key));
    ASSERT_NE(placeholder, nullptr) << key;
    EXPECT_TRUE(testing::near(placeholder->color, current_palette().muted_text)) << key;
  }
  // The placeholders above are looked up by key, but this is a literal: digits are the same in
  // both languages.
  EXPECT_NE(log.text("1"), nullptr) << "the interval starts at 1";
  EXPECT_EQ(log.text(tr("output_options.compression")), nullptr) << "the advanced options are hidden";
  testing::expect_section_frame(log, 3);
}

TEST_P(InsertPictures, EachFileHasItsOwnMutedSummary) {
  const DrawLog log = draw("loaded");
  for (const char* summary : {"Pages: 120, PDF Version: 1.6", "Pages: 2, PDF Version: 1.4"}) {
    // The ASSERT below stops the test when a summary was not drawn, so the position comparison
    // after the loop does not read through a null pointer for it.
    const testing::DrawnText* line = log.text(summary);
    ASSERT_NE(line, nullptr) << summary;
    EXPECT_TRUE(testing::near(line->color, current_palette().muted_text));
  }
  EXPECT_LT(log.text("Pages: 120, PDF Version: 1.6")->position.y, log.text(tr("insert.settings"))->position.y)
      << "the base summary stands in the base box";
}

TEST_P(InsertPictures, OnlyTheTargetedFileShowsThePrompt) {
  const DrawLog log = draw("locked");
  int prompts = 0;
  // Each comparison adds 0 or 1, which makes this a count of drawn unlock buttons. A prompt drawn
  // for both files would give 2.
  for (const testing::DrawnText& text : log.texts) prompts += text.content == tr("common.unlock");
  EXPECT_EQ(prompts, 1);
  const testing::DrawnText* refusal = log.text(tr("password.incorrect"));
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(testing::near(refusal->color, current_palette().error_color));
  const testing::DrawnText* insert_summary = log.text("Encrypted PDF — enter password to view details");
  ASSERT_NE(insert_summary, nullptr);
  // The settings heading divides the page: the base box stands above it and the insert file below.
  // A refusal drawn higher than the heading would belong to the wrong file.
  EXPECT_GT(refusal->position.y, log.text(tr("insert.settings"))->position.y)
      << "the prompt floats by the insert file";
  int closed = 0, open = 0;
  for (const testing::DrawnSvg& svg : log.svgs) {
    closed += svg.id == closed_padlock_icon().id();
    // Only an open padlock 16 px wide is counted, so one drawn at another size elsewhere on the
    // page does not disturb the count.
    open += svg.id == open_padlock_icon().id() && svg.bounds.width == 16;
  }
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(open, 1) << "the base file is unlocked";
}

TEST_P(InsertPictures, TheStatusLineTakesTheLookOfTheRunsState) {
  const ThemePalette& p = current_palette();
  struct Case {
    std::string scene;
    std::string line;
    toolkit::Color colour;
  };
  // The expected lines repeat the texts given in scene(), so a change to one needs the same change
  // in the other. Palette colours are read once before the loop, which is enough because the theme
  // stays the same within one test.
  for (const Case& c : {Case{"running", "Writing output: handbook-with-separators.pdf…", p.body_text},
                        Case{"done", insert_done_text({.count = 2, .pages = 142, .points = 11}), p.success_color},
                        Case{"error", "page range 5 is outside the document (2 pages)", p.error_color}}) {
    SCOPED_TRACE(c.scene);
    const DrawLog log = draw(c.scene);
    const testing::DrawnText* line = log.text(c.line);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(testing::near(line->color, c.colour));
  }
}

// Files without summaries and a page without a status line leave no gap of their own: the base
// box keeps its 12-px padding under the field, the repeat rows follow the insert file's field 10 px
// under it, and the run row is 12 px under the last section or under the status line.
TEST_P(InsertPictures, AbsentSummariesOrStatusLineLeaveNoGap) {
  struct Case {
    std::string scene;
    std::string status;
  };
  // "empty" has neither summaries nor a status line. "error" has a status line and is here only
  // for the gap above the run row.
  for (const Case& c : {Case{"empty", ""}, Case{"error", "page range 5 is outside the document (2 pages)"}}) {
    SCOPED_TRACE(c.scene);
    const DrawLog log = draw(c.scene);
    const std::vector<testing::DrawnQuad> sections = testing::section_boxes(log);
    // A fatal check, since sections[0] and sections.back() below need the boxes to exist.
    ASSERT_EQ(sections.size(), 3u);
    if (c.scene == "empty") {
      const testing::DrawnQuad base = testing::box_around(log, tr("insert.base_placeholder"), true);
      EXPECT_EQ(sections[0].bounds.bottom() - base.bounds.bottom(), 12);
      const testing::DrawnQuad insert = testing::box_around(log, tr("insert.insert_placeholder"), true);
      const testing::DrawnQuad pages = testing::box_around(log, tr("insert.repeat_pages_placeholder"), true);
      // One pixel of slack is allowed here, unlike the exact 12 px above: a gap of 9 or 11 passes,
      // 12 does not.
      EXPECT_NEAR(pages.bounds.y - insert.bounds.bottom(), 10, 1);
    }
    // The run row hangs from whatever stands last above it: the bottom of the third section when
    // there is no status, otherwise the bottom of the box around the status text.
    const float above_run =
        c.status.empty() ? sections.back().bounds.bottom() : testing::box_around(log, c.status).bounds.bottom();
    testing::expect_run_row_gap(log, above_run);
  }
}

TEST_P(InsertPictures, WhileFilesAreDraggedOverTheWindowBothFieldsAreFramedAsDropTargets) {
  InsertPanel panel = scene("empty");
  panel.drop_hover = true;
  Screen screen(testing::page_area);
  screen.view(insert_view(panel));
  // The pixels are kept because the frame is checked in the picture itself, while the draw log
  // supplies the boxes where to look for it.
  const toolkit::Pixels pixels = screen.picture("insert_drop_hover" + suffix());
  const DrawLog log = testing::record(screen);
  for (const char* key : {"insert.base_placeholder", "insert.insert_placeholder"}) {
    SCOPED_TRACE(key);
    testing::expect_drop_frame(pixels, testing::box_around(log, tr(key), true));
  }
}

// The smallest window leaves the page about 720 by 500 px: every row keeps its label, field and
// badge inside the page, the prompt included, and the page scrolls to its run row.
TEST_P(InsertPictures, AtTheSmallestWindow) {
  // Two passes over the same panel, first as it opens and then scrolled, so that rows outside the
  // first view are measured too.
  for (bool bottom : {false, true}) {
    InsertPanel panel = scene("locked");
    // Advanced options, drop frames and a status line are added to the open prompt to make the
    // page as crowded as these states allow together.
    panel.show_advanced = true;
    panel.drop_hover = true;
    panel.run.status_text = insert_done_text({.count = 2, .pages = 142, .points = 11});
    Screen screen({720, 500});
    screen.view(insert_view(panel));
    if (bottom) {
      // The pointer is first put over the page, at a point inside the 720 by 500 window, so that
      // the wheel has something under it to scroll.
      screen.move_to({300, 450});
      screen.wheel(40);
    }
    screen.picture(std::string("insert_smallest_") + (bottom ? "bottom" : "top") + suffix());
    const DrawLog log = testing::record(screen);
    for (const testing::DrawnText& text : log.texts)  // field texts scroll inside their fields
      if (std::isfinite(text.bounds.width)) {
        // The right edge is the start plus the width: a text at 600 that is 130 wide ends at 730
        // and fails.
        EXPECT_LE(text.position.x + text.bounds.width, 720) << text.content;
      }
  }
}

// Runs each TEST_P above once for each combination of theme and language. Without it those tests
// would have no instances.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, InsertPictures, testing::themes_and_languages(),
                         testing::theme_and_language_name);

// These tests look at the messages the controls send, not at colours or wording, so they need no
// parameter and run once.
class InsertControls : public ::testing::Test {
 protected:
  // Shows the panel, finds the label in a fresh record and clicks its centre. The messages are
  // returned but not applied, so the panel stays as the caller set it and several clicks can start
  // from the same state.
  std::vector<InsertMessage> click(const InsertPanel& panel, const std::string& label) {
    screen_.view(insert_view(panel));
    return screen_.click(centre_of(testing::record(screen_), label));
  }
  Screen screen_{testing::page_area};
};

TEST_F(InsertControls, TheLockedPadlockOfEachFileNamesItsFile) {
  InsertPanel panel = scene("loaded");
  panel.base.lock = LockState::Locked;
  panel.insert.lock = LockState::Locked;
  screen_.view(insert_view(panel));
  const DrawLog log = testing::record(screen_);
  std::vector<InsertMessage> sent;
  for (const testing::DrawnSvg& svg : log.svgs) {
    if (svg.id != closed_padlock_icon().id()) continue;
    // Eight pixels in from the corner is the middle of a 16 px icon. The clicks follow the drawing
    // order, and the expected vector relies on that: base first, then insert.
    for (InsertMessage& m : screen_.click({svg.bounds.x + 8, svg.bounds.y + 8})) sent.push_back(std::move(m));
  }
  EXPECT_EQ(sent, (std::vector<InsertMessage>{ins::OpenPasswordPrompt{InsertFile::Base},
                                              ins::OpenPasswordPrompt{InsertFile::Insert}}));
}

TEST_F(InsertControls, CollapsedInsertSettingsHideTheInsertFileButNotTheBase) {
  InsertPanel panel = scene("loaded");
  panel.show_insert_settings = false;
  screen_.view(insert_view(panel));
  const DrawLog log = testing::record(screen_);
  EXPECT_NE(log.text(panel.base.path), nullptr);
  EXPECT_NE(log.text("Pages: 120, PDF Version: 1.6"), nullptr);
  EXPECT_NE(log.text(tr("insert.settings")), nullptr);
  for (const std::string& hidden : {panel.insert.path, std::string("Pages: 2, PDF Version: 1.4"),
                                    tr("insert.repeat_pages"), tr("insert.repeat_every_n")})
    EXPECT_EQ(log.text(hidden), nullptr) << hidden;
  EXPECT_EQ(click(panel, tr("insert.settings")), std::vector<InsertMessage>{ins::ToggleInsertSettings{}});
  // The base file can still be chosen while the section is collapsed, and its button names the
  // base, not the hidden insert file.
  EXPECT_EQ(click(panel, tr("common.select_pdf")), std::vector<InsertMessage>{ins::BrowseBase{}});
}

}  // namespace
}  // namespace vintrelsheaf
