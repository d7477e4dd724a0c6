// Two files rotated from the Rotate page as a person would, in each look: Ctrl+O and the real
// file dialog (the output folder follows the first file), a page range typed into the first
// row, odd pages chosen from the target list and Ctrl+R; each output checked, its pages turned
// where the choice and its row's range say and its texts kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/base/labels.hpp"
#include "batch_fixtures.hpp"
#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using toolkit::Point;

class RotateWindowTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {};

// Tall enough that the whole page shows, its status line under the file-name section among it,
// yet within the screen: a frame is read from the screen.
constexpr int tall_window = 850;

// The inputs' pages.
constexpr int input_pages = 3;

TEST_P(RotateWindowTest, TurnsTheOddPagesOfEachFileWithinItsRange) {
  const PageLook& look = GetParam();
  auto run = started("rotate_" + look.name, look_settings(look, "Rotate"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry)) << "started on the Rotate page";
  ASSERT_TRUE(resized(*run, 1100, tall_window));
  const toolkit::Size window{1100, tall_window};
  const fs::path folder = run->folder();
  const auto inputs = pdf_inputs(folder, {"first", "second"}, input_pages);
  ASSERT_TRUE(added_through_dialog(*run, inputs, second_row(Tab::Rotate, window)));

  const App page = table_page(Tab::Rotate, two_files, input_pages);
  const WindowLayout layout(page, false, window);
  ASSERT_TRUE(
      run->click(field_start(face_of(layout, tr("table.page_range_placeholder"), "the first row's page ranges"))));
  ASSERT_TRUE(run->type("2-3"));
  ASSERT_TRUE(run->click(blank_beside_total(Tab::Rotate, input_pages, window)));

  // The target list on the rotation row, opened, and its odd-pages option where the open list
  // shows it.
  const auto before = run->frame();
  ASSERT_TRUE(before) << "the window within the screen";
  const auto list = face_of(layout, rotation_target_label(pdf_core::RotationTarget::all_pages()), "the target list");
  ASSERT_TRUE(list);
  const Point odd =
      option_in_menu(page, list->center(), rotation_target_label(pdf_core::RotationTarget::odd_pages()), window);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(run->click(list->center()));
  ASSERT_TRUE(run->wait_for_change(*before)) << "the list did not open";
  ASSERT_TRUE(run->click(odd));
  ASSERT_TRUE(run->wait_for_change(*before));
  run->frame("window_rotate_ready_" + look.name);
  ASSERT_TRUE(run->key("ctrl+r"));

  struct Output {
    std::string name;
    std::vector<int> rotations;
  };
  // The first file turns only page 3, the odd one of its range 2-3; the second its pages 1 and 3.
  const std::vector<Output> outputs = {{"Vintrelsheaf_first.pdf", {0, 0, 90}},
                                       {"Vintrelsheaf_second.pdf", {90, 0, 90}}};
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.name);
    const fs::path path = folder / o.name;
    ASSERT_TRUE(desktop::wait_for_file(path)) << run->log();
    const fixtures::CheckResult check = fixtures::qpdf_check(path);
    EXPECT_TRUE(check.ok) << check.output;
    EXPECT_EQ(fixtures::shown_rotations(path), o.rotations);
    const std::string label = o.name.substr(o.name.find('_') + 1, o.name.find('.') - o.name.find('_') - 1);
    EXPECT_EQ(fixtures::page_texts(path), (std::vector<std::string>{label + " 1", label + " 2", label + " 3"}));
  }
  EXPECT_TRUE(temporary_files(folder).empty());
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().success_background))) << "the done line";
  run->frame("window_rotate_done_" + look.name);
}

INSTANTIATE_TEST_SUITE_P(Looks, RotateWindowTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
