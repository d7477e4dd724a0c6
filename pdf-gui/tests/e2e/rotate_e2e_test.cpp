// Two files rotated from the Rotate page as a person would, in each look: Ctrl+O and the real
// file dialog (the output folder follows the first file), a page range typed into the first
// row, odd pages chosen from the target list and Ctrl+R; each output checked, its pages turned
// where the choice and its row's range say and its texts kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// Places on the Rotate page, measured from its left edge (the sidebar's right one): the table's
// columns start at 12, 61, 110, 303, 376 (pages), 433 (page ranges) and 594; its rows are 29 px
// high under a 30-px header; the rotation row's pick lists are centred 409 px down.
constexpr float first_row_y = 98;
constexpr float second_row_blank_y = 138;  // low in the second row, under its texts
constexpr float pages_column_blank_x = 420;
constexpr float page_ranges_cell_x = 513;
constexpr float rotation_row_y = 409;
constexpr Point page_blank{600, 325};  // beside the total line

// The left edge of the first control bordered in `border` on the rotation row: the target list
// (the label before it has no border). A border is a vertical run through the row's middle.
std::optional<float> target_list_left(const toolkit::Pixels& frame, float page, std::uint32_t border) {
  for (float x = page + 20; x < page + 300; ++x) {
    bool run = true;
    for (float dy = -8; dy <= 8 && run; ++dy) run = desktop::rgb_at(frame, {x, rotation_row_y + dy}) == border;
    if (run) return x;
  }
  return std::nullopt;
}

TEST_P(RotateWindowTest, TurnsTheOddPagesOfEachFileWithinItsRange) {
  const PageLook& look = GetParam();
  auto run = started("rotate_" + look.name, look_settings(look, "Rotate"));
  ASSERT_FALSE(HasFailure());
  const float page = sidebar_width(look.language);
  use_look(look);
  const auto at = [page](float x, float y) { return Point{page + x, y}; };
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry)) << "started on the Rotate page";
  ASSERT_TRUE(resized(*run, 1100, tall_window));
  const fs::path folder = run->folder();
  const auto inputs = pdf_inputs(folder, {"first", "second"}, 3);
  ASSERT_TRUE(added_through_dialog(*run, inputs, at(pages_column_blank_x, second_row_blank_y)));

  ASSERT_TRUE(run->click(at(page_ranges_cell_x, first_row_y)));
  ASSERT_TRUE(run->type("2-3"));
  ASSERT_TRUE(run->click(at(page_blank.x, page_blank.y)));

  const auto before = run->frame();
  ASSERT_TRUE(before) << "the window within the screen";
  const std::uint32_t border = rgb_of(current_palette().border_color);
  const std::optional<float> list = target_list_left(*before, page, border);
  ASSERT_TRUE(list) << "the target list on the rotation row";
  const auto edges = field_runs(*before, *list, border);
  std::optional<float> list_bottom;
  for (const auto& [top, bottom] : edges)
    if (top < rotation_row_y && rotation_row_y < bottom) list_bottom = bottom;
  ASSERT_TRUE(list_bottom);
  ASSERT_TRUE(run->click({*list + 40, rotation_row_y}));
  ASSERT_TRUE(run->wait_for_change(*before)) << "the list did not open";
  ASSERT_TRUE(run->click(menu_option_centre(*list, *list_bottom, 2)));  // odd pages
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
