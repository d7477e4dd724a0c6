// The Split page drawn offscreen: pictures of its states (empty, a loaded input with its summary,
// a locked input with the prompt open and a refusal, running, done, an error) in both themes and
// both languages, the colours of its summary and status lines, and what its controls send: the
// run button only with an output folder, the rule's fields only while their kind is chosen, the
// padlock only while the input is locked, collapsed sections without their content.
#include "panels/split/view.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "panels/split/update.hpp"
#include "support/page_scenes.hpp"
#include "widgets/lock_cell.hpp"
#include "widgets/padlock_icons.hpp"

namespace vintrelsheaf {
namespace {

namespace im = input_message;
namespace pm = panel_message;
namespace spm = split_message;
using pdf_core::LockState;
using testing::centre_of;
using testing::DrawLog;
using Screen = testing::Screen<SplitMessage>;

// The path is only drawn as text. The scenes set the summary and lock state by hand, so no such
// file has to exist.
constexpr const char* input_path = "/home/ana/Documents/annual-report-2023.pdf";

// Builds the page state for a named scene by setting fields directly, without loads or runs.
// "loaded" has no branch of its own: it is the common part that the later scenes add to, and a
// misspelt name would silently give the same page.
SplitPanel scene(const std::string& name) {
  SplitPanel panel = split_defaults();
  // Returns before the common input and folder are filled in, which leaves the plain defaults.
  if (name == "empty") return panel;
  panel.input.path = input_path;
  panel.input.summary = "Pages: 48, PDF Version: 1.7";
  panel.output_dir = "/home/ana/Documents";
  if (name == "locked") {
    panel.input.lock = LockState::Locked;
    panel.input.summary = "Encrypted PDF — enter password to view details";
    panel.prompt.open(SplitFile::Input);
    panel.prompt.text = "hunter2";
    panel.prompt.error = tr("password.incorrect");
  } else if (name == "running") {
    panel.input.lock = LockState::Unlocked;
    panel.split_mode = pdf_core::SplitMode::after_every_n_pages(4);
    panel.every_n = "4";
    testing::show_running(panel.run, "Writing file 3 of 12…");
  } else if (name == "done") {
    panel.show_advanced = true;
    testing::show_ended(panel.run, tr("split.done", {{"count", 12}, {"output_dir", "/home/ana/Documents"}}), false);
  } else if (name == "error") {
    // Typing "3, x" in one go gives no valid list, so the rule holds no pages while the text stays
    // in the field.
    panel.split_mode = pdf_core::SplitMode::page_numbers({});
    panel.page_numbers = "3, x";
    testing::show_ended(panel.run, "invalid page range: x", true);
  }
  return panel;
}

// Each test here runs once for every combination of theme and language. The fixture puts the
// combination into force, so tests compare with tr() and current_palette() and not with fixed
// words or colours.
class SplitPictures : public testing::PagePictures {
 protected:
  DrawLog draw(const std::string& name) {
    Screen screen(testing::page_area);
    screen.view(split_view(scene(name)));
    // The suffix keeps the pictures of the different themes and languages apart; without it they
    // would share one name.
    screen.picture("split_" + name + suffix());
    // Returns what was drawn as a list of texts, boxes and icons, which the tests can search
    // without comparing pixels.
    return testing::record(screen);
  }
};

TEST_P(SplitPictures, EmptyPageShowsItsPlaceholdersAndADisabledRun) {
  const DrawLog log = draw("empty");
  const ThemePalette& p = current_palette();
  const testing::DrawnText* placeholder = log.text(tr("split.input_placeholder"));
  // The checks that follow dereference the pointer, so a missing text has to stop the test here.
  ASSERT_NE(placeholder, nullptr);
  EXPECT_TRUE(testing::near(placeholder->color, p.muted_text));
  EXPECT_NE(log.text(tr("split.settings")), nullptr);
  EXPECT_NE(log.text(tr("common.file_names_settings")), nullptr);
  EXPECT_EQ(log.text(tr("split.discard_bookmarks")), nullptr) << "the advanced options are hidden";
  EXPECT_EQ(log.text(tr("common.cancel")), nullptr);
  // Four sections are framed even on the empty page, the collapsed advanced one among them.
  testing::expect_section_frame(log, 4);
}

TEST_P(SplitPictures, TheSummaryIsMuted) {
  const DrawLog log = draw("loaded");
  const testing::DrawnText* summary = log.text("Pages: 48, PDF Version: 1.7");
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(testing::near(summary->color, current_palette().muted_text));
  EXPECT_EQ(summary->size, 13);
}

TEST_P(SplitPictures, ALockedInputShowsItsPadlockAndThePromptWithTheRefusal) {
  const DrawLog log = draw("locked");
  const testing::DrawnText* refusal = log.text(tr("password.incorrect"));
  ASSERT_NE(refusal, nullptr);
  EXPECT_TRUE(testing::near(refusal->color, current_palette().error_color));
  EXPECT_NE(log.text(tr("common.unlock")), nullptr);
  // Counting finds a padlock drawn on a wrong row as well as a missing one: only the input row may
  // have it.
  int closed = 0;
  for (const testing::DrawnSvg& svg : log.svgs) {
    if (svg.id == closed_padlock_icon().id()) {
      ++closed;
      EXPECT_TRUE(svg.tint && testing::near(*svg.tint, locked_tint));
      EXPECT_EQ(svg.bounds.width, 16);
    }
  }
  EXPECT_EQ(closed, 1);
}

TEST_P(SplitPictures, TheStatusLineTakesTheLookOfTheRunsState) {
  const ThemePalette& p = current_palette();
  struct Case {
    std::string scene;
    std::string line;
    toolkit::Color colour;
  };
  // The done line is built through tr(), because its words change with the language. The other two
  // are literal texts that the scenes put on the line themselves.
  for (const Case& c :
       {Case{"running", "Writing file 3 of 12…", p.body_text},
        Case{"done", tr("split.done", {{"count", 12}, {"output_dir", "/home/ana/Documents"}}), p.success_color},
        Case{"error", "invalid page range: x", p.error_color}}) {
    SCOPED_TRACE(c.scene);
    const DrawLog log = draw(c.scene);
    const testing::DrawnText* line = log.text(c.line);
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(testing::near(line->color, c.colour));
    // Cancel has to be there while the run is going and gone once it has ended, with success or
    // with an error.
    EXPECT_EQ(log.text(tr("common.cancel")) != nullptr, c.scene == "running");
  }
}

// An input without a summary and a page without a status line leave no gap of their own: the
// input box keeps its 12-px padding under the field, and the run row is 12 px under the last
// section or, when there is one, under the status line.
TEST_P(SplitPictures, AnAbsentSummaryOrStatusLineLeavesNoGap) {
  struct Case {
    std::string scene;
    std::string field_text;
    bool has_summary;
    std::string status;
  };
  for (const Case& c : {Case{"empty", tr("split.input_placeholder"), false, ""}, Case{"loaded", input_path, true, ""},
                        Case{"error", input_path, true, "invalid page range: x"}}) {
    SCOPED_TRACE(c.scene);
    const DrawLog log = draw(c.scene);
    const std::vector<testing::DrawnQuad> sections = testing::section_boxes(log);
    // The first and last entries are read below, so a wrong count must end the test.
    ASSERT_EQ(sections.size(), 4u);
    const testing::DrawnQuad field = testing::box_around(log, c.field_text, true);
    // The padding is measured only where the summary is absent; with one, the summary line lies
    // between the field and the edge of the box.
    if (!c.has_summary) {
      EXPECT_EQ(sections[0].bounds.bottom() - field.bounds.bottom(), 12);
    }
    // The run row hangs below whichever comes last, the status line or the bottom section.
    // Measuring from that edge lets one check serve both layouts.
    const float above_run =
        c.status.empty() ? sections.back().bounds.bottom() : testing::box_around(log, c.status).bounds.bottom();
    testing::expect_run_row_gap(log, above_run);
  }
}

TEST_P(SplitPictures, WhileFilesAreDraggedOverTheWindowTheInputIsFramedAsTheDropTarget) {
  SplitPanel panel = scene("loaded");
  panel.drop_hover = true;
  Screen screen(testing::page_area);
  screen.view(split_view(panel));
  // The frame is checked in the pixels, while the recorded drawing supplies the box around the
  // input path where it is expected.
  const toolkit::Pixels pixels = screen.picture("split_drop_hover" + suffix());
  testing::expect_drop_frame(pixels, testing::box_around(testing::record(screen), input_path, true));
}

// The smallest window leaves the page about 720 by 500 px: every row keeps its label, field and
// badge inside the page, the prompt included, and the page scrolls to its run row.
TEST_P(SplitPictures, AtTheSmallestWindow) {
  // The page is drawn twice, unscrolled and after scrolling down, because rows near the bottom are
  // out of sight at first.
  for (bool bottom : {false, true}) {
    // Everything that takes up room is switched on together: the open prompt with its refusal, the
    // advanced options, a long folder name and a long status line.
    SplitPanel panel = scene("locked");
    panel.show_advanced = true;
    panel.drop_hover = true;
    panel.output_dir = "/home/ana/Documents/a rather long folder name/for the parts";
    panel.run.status_text = tr("split.done", {{"count", 12}, {"output_dir", panel.output_dir}});
    Screen screen({720, 500});
    screen.view(split_view(panel));
    if (bottom) {
      // The pointer is placed inside the 720 by 500 page before the wheel is turned.
      screen.move_to({300, 450});
      screen.wheel(40);
    }
    screen.picture(std::string("split_smallest_") + (bottom ? "bottom" : "top") + suffix());
    const DrawLog log = testing::record(screen);
    for (const testing::DrawnText& text : log.texts)  // field texts scroll inside their fields
      if (std::isfinite(text.bounds.width)) {
        // The right edge is the left position plus the width, so a text at 600 that is 100 wide
        // ends at 700 and fits.
        EXPECT_LE(text.position.x + text.bounds.width, 720) << text.content;
      }
    if (!bottom) {
      const testing::DrawnQuad numbers = testing::box_around(log, tr("split.split_page_numbers_placeholder"), true);
      EXPECT_GT(numbers.bounds.width, 200) << "the page-numbers field keeps room to type in";
    }
  }
}

// Without this the TEST_P tests above have no parameters to run with. The name function makes a
// failing combination readable in the test output.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, SplitPictures, testing::themes_and_languages(),
                         testing::theme_and_language_name);

// Draws a panel, clicks on it and returns the messages its controls send. These are not applied,
// so the panel changes only when a test changes it.
class SplitControls : public ::testing::Test {
 protected:
  // The page is drawn anew for each click, and the target is found by its visible label, so the
  // tests do not depend on fixed coordinates.
  std::vector<SplitMessage> click(const SplitPanel& panel, const std::string& label) {
    screen_.view(split_view(panel));
    const DrawLog log = testing::record(screen_);
    return screen_.click(centre_of(log, label));
  }
  // One screen serves all clicks of a test, which lets a click put the focus in a field and a
  // later type() reach it.
  Screen screen_{testing::page_area};
};

TEST_F(SplitControls, TheRulesFieldsTakeEditsOnlyWhileTheirKindIsChosen) {
  SplitPanel panel = split_defaults();
  for (SplitKind kind : {SplitKind::SplitAfter, SplitKind::PageNumbers, SplitKind::EveryN}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // This message is applied, because the next drawing has to show the new kind as chosen.
    split_update(panel, spm::SplitModeSelected{kind});
    // The click is there to focus the field; its own messages are not looked at.
    click(panel, tr("split.split_page_numbers_placeholder"));
    const std::vector<SplitMessage> numbers = screen_.type("7");
    click(panel, tr("split.number_of_pages"));
    const std::vector<SplitMessage> count = screen_.type("3");
    // One typed character gives one message from the field whose kind is chosen and none from the
    // other. The edits are not applied, so both fields are empty again in the next round and "7"
    // is the whole text, not an addition.
    EXPECT_EQ(numbers.size(), kind == SplitKind::PageNumbers ? 1u : 0u);
    EXPECT_EQ(count.size(), kind == SplitKind::EveryN ? 1u : 0u);
    if (!numbers.empty()) {
      EXPECT_EQ(numbers[0], SplitMessage{spm::PageNumbersEdited{"7"}});
    }
    if (!count.empty()) {
      EXPECT_EQ(count[0], SplitMessage{spm::EveryNEdited{"3"}});
    }
  }
  // The loop ends with EveryN chosen, so clicking the page-numbers label is a real change of kind.
  EXPECT_EQ(click(panel, tr("split.split_page_numbers")),
            std::vector<SplitMessage>{spm::SplitModeSelected{SplitKind::PageNumbers}});
}

TEST_F(SplitControls, OnlyALockedPadlockOpensThePrompt) {
  SplitPanel panel = split_defaults();
  panel.input.path = input_path;
  for (LockState lock : {LockState::Locked, LockState::Unlocked, LockState::Unencrypted}) {
    SCOPED_TRACE(static_cast<int>(lock));
    panel.input.lock = lock;
    screen_.view(split_view(panel));
    const DrawLog log = testing::record(screen_);
    const testing::DrawnSvg* padlock = nullptr;
    for (const testing::DrawnSvg& svg : log.svgs)
      if (svg.id == closed_padlock_icon().id() || svg.id == open_padlock_icon().id()) padlock = &svg;
    // An unlocked input still shows a padlock, the open one; an unencrypted input shows none and
    // has nothing to click.
    ASSERT_EQ(padlock != nullptr, lock != LockState::Unencrypted);
    if (!padlock) continue;
    // The icon is 16 px wide, so 8 px from its corner is the middle.
    const std::vector<SplitMessage> sent = screen_.click({padlock->bounds.x + 8, padlock->bounds.y + 8});
    // Clicking the open padlock sends nothing, since the password is already known.
    EXPECT_EQ(sent, lock == LockState::Locked ? std::vector<SplitMessage>{spm::OpenPasswordPrompt{}}
                                              : std::vector<SplitMessage>{});
  }
}

TEST_F(SplitControls, ACollapsedSectionKeepsItsHeaderAndDropsItsContent) {
  SplitPanel panel = split_defaults();
  // Closed by setting the fields directly, so this test does not depend on the toggle messages.
  panel.show_split_settings = false;
  panel.show_output_settings = false;
  panel.show_file_name_settings = false;
  screen_.view(split_view(panel));
  const DrawLog log = testing::record(screen_);
  for (const char* header : {"split.settings", "common.output_settings", "common.file_names_settings"})
    EXPECT_NE(log.text(tr(header)), nullptr) << header;
  for (const char* content : {"split.split_after", "common.output_directory", "common.prefix_label"})
    EXPECT_EQ(log.text(tr(content)), nullptr) << content;
  // The header of a closed section must still react, or the section could not be opened again.
  EXPECT_EQ(click(panel, tr("split.settings")), std::vector<SplitMessage>{spm::ToggleSplitSettings{}});
}

}  // namespace
}  // namespace vintrelsheaf
