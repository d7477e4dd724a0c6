// The Optimize page as a user sees it: which controls answer in which state (clicked through the
// real widgets), the quality box with images on and off, the sizes and reductions in the table,
// the total line, the failed files under the summary, and pictures of the page empty, with rows,
// running, done and failed, in both themes and both languages.
#include "panels/optimize/view.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/base/labels.hpp"
#include "main/translation/translations.hpp"
#include "panels/optimize/summary.hpp"
#include "panels/optimize/update.hpp"
#include "support/page_view.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf {
namespace {

namespace ft = file_table_panel;
namespace om = optimize_message;
namespace pm = panel_message;
using pdf_core::ImageQuality;
using pdf_core::LockState;
using testing::DrawLog;
using Sent = std::vector<OptimizeMessage>;

constexpr std::uint64_t mib = 1024 * 1024;

// The rows differ in lock state and size. Their page counts add up to 48 + 3 + 12 = 63, the total
// the table test expects.
OptimizePanel three_rows() {
  OptimizePanel panel = optimize_defaults();
  panel.list.rows = {
      {std::nullopt, testing::file_row("annual-report-2023.pdf", 24 * mib + 300'000, 48, 1'700'000'000)},
      {std::nullopt, testing::file_row("contract.pdf", 52'000, 3, 1'690'000'000, LockState::Locked)},
      {std::nullopt, testing::file_row("scanned-invoices.pdf", 9 * mib, 12, 1'695'000'000, LockState::Unlocked)}};
  panel.output_dir = "/home/ana/Documents";
  return panel;
}

// The view function is a template argument, so show() and click_text() draw the real page from
// whatever panel a test passes.
class OptimizePage : public testing::ToolPageTest<OptimizePanel, OptimizeMessage, optimize_view> {};

TEST_F(OptimizePage, EverySwitchSendsItsToggleAndTheToolbarStaysUsableDuringARun) {
  struct Case {
    const char* key;
    OptimizeMessage sent;
  };
  OptimizePanel panel = three_rows();
  // The run is started before the clicks, so each control below is shown to answer while a run is
  // going on.
  start_run(panel.run);
  for (const Case& c :
       {Case{"optimize.remove_metadata", om::RemoveMetadataToggled{false}},
        Case{"optimize.remove_unused", om::RemoveUnusedToggled{false}},
        Case{"optimize.compress_streams", om::CompressStreamsToggled{false}},
        Case{"optimize.rebuild_structure", om::RebuildStructureToggled{false}},
        Case{"optimize.optimize_images", om::OptimizeImagesToggled{false}},
        Case{"optimize.remove_annotations", om::RemoveAnnotationsToggled{false}},
        Case{"optimize.remove_forms", om::RemoveFormsToggled{false}},
        Case{"optimize.remove_attachments", om::RemoveAttachmentsToggled{false}},
        Case{"common.overwrite_exists", pm::OverwriteToggled{true}},
        Case{"optimize.lossless_section", om::ToggleLosslessSection{}},
        Case{"optimize.image_section", om::ToggleImageSection{}},
        Case{"optimize.content_removal", om::ToggleContentRemovalSection{}},
        Case{"common.output_settings", pm::ToggleOutputSettings{}}, Case{"common.browse", pm::BrowseOutputDir{}}}) {
    // A click returns the messages it caused and does not apply them. The panel stays as it is,
    // which is why the switches that start on report false and overwrite, which starts off,
    // reports true.
    EXPECT_EQ(click_text(panel, tr(c.key)), Sent{c.sent}) << c.key;
  }
  // The row is selected first so that Remove has something to act on.
  panel.list.selected = 1;
  EXPECT_EQ(click_text(panel, "Remove"), Sent{ft::RemoveSelected{}});
  const DrawLog log = show(panel);
  for (const char* key : {"output_options.compression", "common.prefix_label", "common.show_advanced"})
    EXPECT_FALSE(log.text(tr(key))) << "this page has no " << key;
}

TEST_F(OptimizePage, WithImagesOffTheQualityIsGreyedAndShownAsText) {
  OptimizePanel panel = three_rows();
  panel.image_quality = ImageQuality::Small;
  const ThemePalette& palette = current_palette();
  DrawLog log = show(panel);
  const testing::DrawnText* label = log.text(tr("optimize.image_quality"));
  ASSERT_TRUE(label);
  EXPECT_TRUE(testing::near(label->color, palette.body_text));
  const testing::DrawnText* quality = log.text(image_quality_label(ImageQuality::Small));
  ASSERT_TRUE(quality);
  // Opening the list is a matter of the widget and sends no message. The next click depends on it,
  // because Maximum can be clicked just while the list is open.
  EXPECT_EQ(click_text(panel, image_quality_label(ImageQuality::Small)), Sent{}) << "it opens the list";
  EXPECT_EQ(click_text(panel, image_quality_label(ImageQuality::Maximum)),
            Sent{om::ImageQualitySelected{ImageQuality::Maximum}})
      << "the list shows every level";

  panel.optimize_images = false;
  // The pointers taken above refer to texts in the old log. After this assignment both have to be
  // looked up again.
  log = show(panel);
  label = log.text(tr("optimize.image_quality"));
  quality = log.text(image_quality_label(ImageQuality::Small));
  ASSERT_TRUE(label && quality);
  EXPECT_TRUE(testing::near(label->color, palette.muted_text));
  EXPECT_TRUE(testing::near(quality->color, palette.muted_text));
  // A rectangle counts when it lies under the label's position and has this translucent grey.
  // Checking the colour alone could match some other part of the page.
  bool greyed = false;
  for (const testing::DrawnQuad& q : log.quads)
    greyed |= q.bounds.contains(label->position) &&
              testing::near(q.background, toolkit::Color{136 / 255.f, 136 / 255.f, 136 / 255.f, 0.4f});
  EXPECT_TRUE(greyed) << "the box behind the quality";
  EXPECT_EQ(click_text(panel, image_quality_label(ImageQuality::Small)), Sent{});
  EXPECT_FALSE(log.text(image_quality_label(ImageQuality::Maximum)));
}

TEST_F(OptimizePage, TheTableShowsSizesAndReductionsAndTheTotalLine) {
  OptimizePanel panel = three_rows();
  // The first file has 24 MiB plus 300,000 bytes, shown as 24.3 MB. With 12 MiB left, the
  // reduction is 1 - 12 / 24.286, or 50.6 percent.
  panel.list.rows[0].optimized_size = 12 * mib;
  const DrawLog log = show(panel);
  for (const char* text : {"24.3 MB", "12.0 MB", "50.6%", "Total Pages: 63"}) EXPECT_TRUE(log.text(text)) << text;
  EXPECT_TRUE(show(optimize_defaults()).text("Total Pages: 0"));
}

TEST_F(OptimizePage, TheFailedFilesAreListedUnderASummaryThatSpeaksOfThem) {
  OptimizePanel panel = three_rows();
  // One success and one failure give the summary that points to details below, which is the case
  // where the list is needed.
  panel.latest_run.outcomes = {
      {mib, std::nullopt, 2 * mib, "annual-report-2023.pdf"},
      {std::nullopt, "Failed to load contract.pdf: invalid password", 52'000, "contract.pdf"}};
  // The list puts the file's name before its reason, so the name appears twice when the reason
  // mentions it too.
  const std::string failure = "contract.pdf: Failed to load contract.pdf: invalid password";
  panel.run.status_text = optimize_summary(panel.latest_run.outcomes).text;
  EXPECT_TRUE(show(panel).text(failure));
  panel.run.running = true;
  EXPECT_FALSE(show(panel).text(failure)) << "not while a run goes on";
  // Running is switched off again first, so that the cancelled token is the one difference from
  // the state that showed the list.
  panel.run.running = false;
  panel.run.cancel.cancel();
  EXPECT_FALSE(show(panel).text(failure)) << "not after a cancel";
  // With no success, the summary already carries the first failure's reason. Listing the same
  // single failure again would repeat it.
  OptimizePanel one = three_rows();
  one.latest_run.outcomes = {panel.latest_run.outcomes[1]};
  EXPECT_FALSE(show(one).text(failure)) << "the summary itself names the only failure";
}

// Pictures ------------------------------------------------------------------------------------

struct Scene {
  std::string name;
  OptimizePanel panel;
  // Passed on to page_picture, so that a state can be pictured a second time with the lower part
  // of the page in view.
  bool scrolled = false;
};

// The later scenes are copies of the one with rows, changed step by step. The error scene is built
// from the partial one, so a change there carries over to it.
std::vector<Scene> scenes() {
  std::vector<Scene> all;
  all.push_back({"empty", optimize_defaults()});
  OptimizePanel rows = three_rows();
  rows.list.selected = 0;
  all.push_back({"rows", rows});
  OptimizePanel running = rows;
  // Images are switched off here, so this picture also covers the greyed quality box. One row has
  // its size already, to show a table that is partly done.
  running.optimize_images = false;
  start_run(running.run);
  running.run.status_text = "Processing file 1 of 3: annual-report-2023.pdf";
  running.run.progress_value = 0.3f;
  running.list.rows[2].optimized_size = 3 * mib;
  all.push_back({"running", running});
  all.push_back({"running_bottom", running, true});
  OptimizePanel done = rows;
  done.list.rows[0].optimized_size = 11 * mib;
  done.list.rows[1].optimized_size = 50'000;
  done.list.rows[2].optimized_size = 3 * mib;
  done.latest_run.outcomes = {{11 * mib, std::nullopt, 24 * mib + 300'000, "annual-report-2023.pdf"},
                              {50'000, std::nullopt, 52'000, "contract.pdf"},
                              {3 * mib, std::nullopt, 9 * mib, "scanned-invoices.pdf"}};
  done.run.progress_value = 1;
  all.push_back({"done", done});
  all.push_back({"done_bottom", done, true});
  OptimizePanel failed = rows;
  failed.list.rows[0].optimized_size = 11 * mib;
  failed.latest_run.outcomes = {
      {11 * mib, std::nullopt, 24 * mib + 300'000, "annual-report-2023.pdf"},
      {std::nullopt, "output file already exists: /home/ana/Documents/contract_optimized.pdf", 52'000,
       "contract.pdf"},
      {std::nullopt, "Failed to load scanned-invoices.pdf: file is damaged", 9 * mib, "scanned-invoices.pdf"}};
  failed.run.progress_value = 1;
  all.push_back({"partial", failed, true});
  // The remaining success is turned into a failure, and its row's size is removed to match. With
  // three failures the summary becomes an error.
  OptimizePanel none = failed;
  none.list.rows[0].optimized_size.reset();
  none.latest_run.outcomes[0] = {std::nullopt, "Operation on annual-report-2023.pdf failed: out of memory",
                                 24 * mib + 300'000, "annual-report-2023.pdf"};
  all.push_back({"error", none, true});
  return all;
}

class OptimizePictures : public testing::PagePictures {};

TEST_P(OptimizePictures, EveryStateOfThePage) {
  for (Scene& scene : scenes()) {
    SCOPED_TRACE(scene.name);
    OptimizePanel panel = std::move(scene.panel);
    panel.list.columns = optimize_defaults().list.columns;
    // The summary is built here and not in scenes(), so it is produced by the same function the
    // page uses. The running scene has no outcomes and keeps the status text and progress it was
    // given.
    if (!panel.latest_run.outcomes.empty()) {
      const OptimizeOutcomeLine line = optimize_summary(panel.latest_run.outcomes);
      panel.run.status_text = line.text;
      panel.run.status_is_error = line.is_error;
    }
    // The scene's name and the suffix together form the picture's name, which keeps the pictures
    // of different themes and languages apart.
    testing::page_picture(optimize_view(panel), "optimize_" + scene.name + suffix(), scene.scrolled);
  }
}

// Repeats the test for the combinations of theme and language that the helper supplies.
INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, OptimizePictures, testing::themes_and_languages());

}  // namespace
}  // namespace vintrelsheaf
