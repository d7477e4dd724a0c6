// Two files interleaved from the Mix page as a person would, in each look: Ctrl+O and the real
// file dialog, the first file's pace typed into its cell, the second file's reverse box clicked,
// a typed destination and Ctrl+R; the output checked and its pages in the order the paces and
// the direction give. And a pace cell cleared with BackSpace before the new pace is typed.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using toolkit::Point;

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

class MixWindowTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {
 protected:
  // The program started as `name` on the Mix page in the look under test, widened, with two files
  // "first" and "second" of `pages` pages each added through Ctrl+O and the real file dialog. A
  // failed step fails the test: check HasFailure() before going on.
  std::unique_ptr<desktop::ProgramRun> mix_of_two(const std::string& name, int pages) {
    const PageLook& look = GetParam();
    auto run = started(name + "_" + look.name, look_settings(look, "Mix"));
    if (HasFailure()) return run;
    page_ = sidebar_width(look.language);
    use_look(look);
    EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Mix), selected_entry)) << "started on the Mix page";
    EXPECT_TRUE(resized(*run, wide_window, static_cast<int>(window_height)));
    EXPECT_TRUE(added_through_dialog(*run, pdf_inputs(run->folder(), {"first", "second"}, pages),
                                     at(size_column_blank_x, second_row_blank_y)));
    return run;
  }
  // A place measured from the page's left edge.
  Point at(float x, float y) const { return {page_ + x, y}; }
  // The destination typed into its field, the field let go (so that Ctrl+R reaches the window),
  // the page's picture `picture` kept and the run started with Ctrl+R; true once its output, which
  // qpdf checks, is written.
  bool mixed_into(desktop::ProgramRun& run, const fs::path& destination, const std::string& picture) {
    if (!run.click(at(300, destination_field_y)) || !run.type(destination.string()) ||
        !run.click(at(page_blank.x, page_blank.y)))
      return false;
    run.frame(picture);
    if (!run.key("ctrl+r") || !desktop::wait_for_file(destination)) return false;
    const fixtures::CheckResult check = fixtures::qpdf_check(destination);
    EXPECT_TRUE(check.ok) << check.output;
    return true;
  }

  float page_ = 0;
};

TEST_P(MixWindowTest, InterleavesTwoFilesByTheirPacesAndDirections) {
  const PageLook& look = GetParam();
  auto run = mix_of_two("mix", 3);
  ASSERT_FALSE(HasFailure());
  const fs::path destination = run->folder() / "mixed.pdf";

  // Two pages of the first file per turn, the second file from its last page to its first.
  ASSERT_TRUE(run->click(at(pace_cell_x, first_row_y)));
  ASSERT_TRUE(run->key("ctrl+a"));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(at(reverse_box_x, second_row_y)));
  ASSERT_TRUE(mixed_into(*run, destination, "window_mix_ready_" + look.name)) << run->log();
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
  auto run = mix_of_two("mix_pace", 4);
  ASSERT_FALSE(HasFailure());
  const fs::path destination = run->folder() / "mixed.pdf";

  ASSERT_TRUE(run->click(at(pace_cell_x, first_row_y)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  run->frame("window_mix_pace_cleared_" + look.name);
  ASSERT_TRUE(run->type("3"));
  run->frame("window_mix_pace_typed_" + look.name);
  ASSERT_TRUE(run->click(at(pace_cell_x, second_row_y)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  ASSERT_TRUE(mixed_into(*run, destination, "window_mix_pace_ready_" + look.name)) << run->log();
  EXPECT_EQ(fixtures::page_texts(destination),
            (std::vector<std::string>{"first 1", "first 2", "first 3", "second 1", "first 4", "second 2", "second 3",
                                      "second 4"}));
  EXPECT_TRUE(wait_for_status_line(*run, rgb_of(current_palette().success_background))) << "the done line";
}

INSTANTIATE_TEST_SUITE_P(Looks, MixWindowTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
