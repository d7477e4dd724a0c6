// Texts too long for their room, with the pointer of a person over them, in each look and at the
// window's default and least sizes: a file name cut in its table cell and a title cut in its
// column show whole in a tip under them, which goes when the pointer leaves.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;

class WholeTextsTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {};

// Whether the band of `height` rows under `top`, right of `left`, differs between two frames.
bool band_differs(const toolkit::Pixels& a, const toolkit::Pixels& b, float left, float top, float height) {
  for (float y = top; y < top + height && y < float(a.height); ++y)
    for (float x = left; x < float(a.width); ++x)
      if (desktop::rgb_at(a, {x, y}) != desktop::rgb_at(b, {x, y})) return true;
  return false;
}

// The window's frame once two in a row are the same: whatever the last pointer move changed is
// drawn.
std::optional<toolkit::Pixels> settled_frame(ProgramRun& run) {
  std::optional<toolkit::Pixels> last = run.frame();
  std::optional<toolkit::Pixels> settled;
  desktop::wait_until([&] {
    auto now = run.frame();
    if (now && last && now->rgba == last->rgba) settled = std::move(now);
    else last = std::move(now);
    return settled.has_value();
  });
  return settled;
}

// Moves the pointer to `p` and waits until a tip shows in the 40 rows under the cell's line, right
// of the sidebar (`left`).
bool tip_under(ProgramRun& run, Point p, float left, const toolkit::Pixels& without) {
  if (!run.display().move_pointer(run.window(), int(p.x), int(p.y))) return false;
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && band_differs(*pixels, without, left, p.y + 16, 40);
  });
}

TEST_P(WholeTextsTest, CutTextsShowWholeInATip) {
  const PageLook& look = GetParam();
  for (const auto& [width, height] : {std::pair{1100, 700}, std::pair{900, 500}}) {
    SCOPED_TRACE(width);
    auto run = started("keys_tips_" + look.name + "_" + std::to_string(width), look_settings(look, "Merge"));
    ASSERT_FALSE(HasFailure());
    use_look(look);
    ASSERT_TRUE(resized(*run, width, height));
    const auto inputs = pdf_inputs(run->folder(), {"a file whose name is longer than its column", "b short"}, 2);
    ASSERT_TRUE(added_through_dialog(*run, inputs, merge_second_row({float(width), float(height)})));
    // In the page's view at the window's size: the table's first column's left edge, the first
    // row's name cell and a blank away from the table's texts, beside its total line.
    const toolkit::Size window{float(width), float(height)};
    const WindowLayout layout(table_page(Tab::Merge, two_files), false, window);
    const auto first_column = face_of(layout, tr("table.hash"), "the # column");
    ASSERT_TRUE(first_column);
    const float table = first_column->x;
    const Point name_cell = centre_of(cell_of(layout, two_files[0], tr("table.name")));
    const Point away = blank_beside_total(Tab::Merge, 2, window);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(run->display().move_pointer(run->window(), int(away.x), int(away.y)));
    const auto plain = settled_frame(*run);
    ASSERT_TRUE(plain);

    ASSERT_TRUE(tip_under(*run, name_cell, table, *plain)) << "no tip under the cut name";
    run->frame("window_keys_tip_name_" + look.name + "_" + std::to_string(width));
    ASSERT_TRUE(run->display().move_pointer(run->window(), int(away.x), int(away.y)));
    EXPECT_TRUE(desktop::wait_until([&] {
      const auto pixels = run->frame();
      return pixels && !band_differs(*pixels, *plain, table, name_cell.y + 16, 40);
    })) << "the tip stayed";
    run->frame("window_keys_tip_gone_" + look.name + "_" + std::to_string(width));

    // "Páginas" is cut in its 56 px; "Pages" fits and has no tip.
    if (look.language == Language::Spanish) {
      const Point pages_title = centre_of(header_after(layout, tr("table.size")));
      ASSERT_TRUE(tip_under(*run, pages_title, table, *plain)) << "no tip under the cut title";
      run->frame("window_keys_tip_title_" + look.name + "_" + std::to_string(width));
    }
    EXPECT_TRUE(run->close_button());
    EXPECT_EQ(run->wait_exit(), 0) << run->log();
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, WholeTextsTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
