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

// The places the flows click, found in the page's view with two rows in the wide window: the pace
// cells of both rows, the second row's reverse box (centred in its cell), the destination field
// and a blank beside the total line.
struct MixPlaces {
  Point first_pace, second_pace, second_reverse, destination, blank;
};

MixPlaces mix_places(int pages) {
  const toolkit::Size window{wide_window, window_height};
  const WindowLayout layout(table_page(Tab::Mix, two_files, pages), false, window);
  return {centre_of(cell_of(layout, two_files[0], tr("table.pace"))),
          centre_of(cell_of(layout, two_files[1], tr("table.pace"))),
          centre_of(cell_of(layout, two_files[1], tr("table.reverse"))),
          field_start(face_of(layout, tr("common.select_destination"), "the destination field")),
          blank_beside_total(Tab::Mix, pages, window)};
}

class MixWindowTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {
 protected:
  // The program started as `name` on the Mix page in the look under test, widened, with two files
  // "first" and "second" of `pages` pages each added through Ctrl+O and the real file dialog. A
  // failed step fails the test: check HasFailure() before going on.
  std::unique_ptr<desktop::ProgramRun> mix_of_two(const std::string& name, int pages) {
    const PageLook& look = GetParam();
    auto run = started(name + "_" + look.name, look_settings(look, "Mix"));
    if (HasFailure()) return run;
    use_look(look);
    places_ = mix_places(pages);
    EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Mix), selected_entry)) << "started on the Mix page";
    EXPECT_TRUE(resized(*run, wide_window, static_cast<int>(window_height)));
    EXPECT_TRUE(added_through_dialog(*run, pdf_inputs(run->folder(), {"first", "second"}, pages),
                                     second_row(Tab::Mix, {wide_window, window_height})));
    return run;
  }
  // The destination typed into its field, the field let go (so that Ctrl+R reaches the window),
  // the page's picture `picture` kept and the run started with Ctrl+R; true once its output, which
  // qpdf checks, is written.
  bool mixed_into(desktop::ProgramRun& run, const fs::path& destination, const std::string& picture) {
    if (!run.click(places_.destination) || !run.type(destination.string()) || !run.click(places_.blank)) return false;
    run.frame(picture);
    if (!run.key("ctrl+r") || !desktop::wait_for_file(destination)) return false;
    const fixtures::CheckResult check = fixtures::qpdf_check(destination);
    EXPECT_TRUE(check.ok) << check.output;
    return true;
  }

  MixPlaces places_;
};

TEST_P(MixWindowTest, InterleavesTwoFilesByTheirPacesAndDirections) {
  const PageLook& look = GetParam();
  auto run = mix_of_two("mix", 3);
  ASSERT_FALSE(HasFailure());
  const fs::path destination = run->folder() / "mixed.pdf";

  // Two pages of the first file per turn, the second file from its last page to its first.
  ASSERT_TRUE(run->click(places_.first_pace));
  ASSERT_TRUE(run->key("ctrl+a"));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(places_.second_reverse));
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

  ASSERT_TRUE(run->click(places_.first_pace));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  run->frame("window_mix_pace_cleared_" + look.name);
  ASSERT_TRUE(run->type("3"));
  run->frame("window_mix_pace_typed_" + look.name);
  ASSERT_TRUE(run->click(places_.second_pace));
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
