// Two files interleaved from the Mix page as a person would, in each look: Ctrl+O and the real
// file dialog, the first file's pace typed into its cell, the second file's reverse box clicked,
// a typed destination and Ctrl+R; the output checked and its pages in the order the paces and
// the direction give. And a pace cell cleared with BackSpace before the new pace is typed.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using toolkit::Point;

class MixWindowTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {};

// Wide enough that the table shows its reverse column, yet within the screen: a frame is read from
// the screen.
constexpr int wide_window = 1300;

// Places on the Mix page, measured from its left edge (the sidebar's right one), the page at its
// top: the table's columns start at 12, 61, 110, 303, 431, 559, 687, 815 (pace), 943 (reverse)
// and 1071; its rows are 29 px high under a 30-px header.
constexpr float first_row_y = 98;
constexpr float second_row_y = 127;
constexpr float second_row_blank_y = 138;  // low in the second row, under its texts
constexpr float size_column_blank_x = 400;
constexpr float pace_cell_x = 875;
constexpr float reverse_box_x = 1007;  // the box, centred in its cell
constexpr float destination_field_y = 409;
constexpr Point page_blank{600, 325};  // beside the total line

TEST_P(MixWindowTest, InterleavesTwoFilesByTheirPacesAndDirections) {
  const PageLook& look = GetParam();
  auto run = started("mix_" + look.name, look_settings(look, "Mix"));
  ASSERT_FALSE(HasFailure());
  const float page = sidebar_width(look.language);
  use_look(look);
  const auto at = [page](float x, float y) { return Point{page + x, y}; };
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Mix), selected_entry)) << "started on the Mix page";
  ASSERT_TRUE(resized(*run, wide_window, static_cast<int>(window_height)));
  const auto inputs = pdf_inputs(run->folder(), {"first", "second"}, 3);
  const fs::path destination = run->folder() / "mixed.pdf";
  ASSERT_TRUE(added_through_dialog(*run, inputs, at(size_column_blank_x, second_row_blank_y)));

  // Two pages of the first file per turn, the second file from its last page to its first.
  ASSERT_TRUE(run->click(at(pace_cell_x, first_row_y)));
  ASSERT_TRUE(run->key("ctrl+a"));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(at(reverse_box_x, second_row_y)));
  ASSERT_TRUE(run->click(at(300, destination_field_y)));
  ASSERT_TRUE(run->type(destination.string()));
  // The field let go, so that Ctrl+R reaches the window.
  ASSERT_TRUE(run->click(at(page_blank.x, page_blank.y)));
  run->frame("window_mix_ready_" + look.name);
  ASSERT_TRUE(run->key("ctrl+r"));

  ASSERT_TRUE(desktop::wait_for_file(destination)) << run->log();
  const fixtures::CheckResult check = fixtures::qpdf_check(destination);
  EXPECT_TRUE(check.ok) << check.output;
  EXPECT_EQ(fixtures::page_texts(destination),
            (std::vector<std::string>{"first 1", "first 2", "second 3", "first 3", "second 2", "second 1"}));
  EXPECT_TRUE(temporary_files(run->folder()).empty());
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().success_background))) << "the done line";
  run->frame("window_mix_done_" + look.name);
}

// A pace cell cleared with BackSpace stays empty while it has the focus, so the 3 typed next is the
// whole pace, not 31; the second row's cell, cleared and left empty, keeps the pace 1.
TEST_P(MixWindowTest, APaceClearedWithBackSpaceTakesTheNextDigitWhole) {
  const PageLook& look = GetParam();
  auto run = started("mix_pace_" + look.name, look_settings(look, "Mix"));
  ASSERT_FALSE(HasFailure());
  const float page = sidebar_width(look.language);
  use_look(look);
  const auto at = [page](float x, float y) { return Point{page + x, y}; };
  ASSERT_TRUE(run->wait_for_pixel(entry_probe(Entry::Mix), selected_entry)) << "started on the Mix page";
  ASSERT_TRUE(resized(*run, wide_window, static_cast<int>(window_height)));
  const auto inputs = pdf_inputs(run->folder(), {"first", "second"}, 4);
  const fs::path destination = run->folder() / "mixed.pdf";
  ASSERT_TRUE(added_through_dialog(*run, inputs, at(size_column_blank_x, second_row_blank_y)));

  ASSERT_TRUE(run->click(at(pace_cell_x, first_row_y)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  run->frame("window_mix_pace_cleared_" + look.name);
  ASSERT_TRUE(run->type("3"));
  run->frame("window_mix_pace_typed_" + look.name);
  ASSERT_TRUE(run->click(at(pace_cell_x, second_row_y)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  ASSERT_TRUE(run->click(at(300, destination_field_y)));
  ASSERT_TRUE(run->type(destination.string()));
  ASSERT_TRUE(run->click(at(page_blank.x, page_blank.y)));
  run->frame("window_mix_pace_ready_" + look.name);
  ASSERT_TRUE(run->key("ctrl+r"));

  ASSERT_TRUE(desktop::wait_for_file(destination)) << run->log();
  EXPECT_TRUE(fixtures::qpdf_check(destination).ok);
  EXPECT_EQ(fixtures::page_texts(destination),
            (std::vector<std::string>{"first 1", "first 2", "first 3", "second 1", "first 4", "second 2", "second 3",
                                      "second 4"}));
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().success_background))) << "the done line";
}

INSTANTIATE_TEST_SUITE_P(Looks, MixWindowTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
