// A file that cannot be added, picked in the real file dialog as a person would: a text file named
// .pdf beside a real PDF. The real one is added, and the page's status line turns into an error
// that names the other; the standard error stream names it by its path. The error line is found
// by the error banner's colour down the status box's left padding, which no text reaches, so
// neither the texts' lengths nor the fonts matter.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "e2e/page_looks.hpp"
#include "e2e/window_test.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;

// Whether the column `x` of `pixels` holds a run of at least `length` pixels of `rgb`.
bool column_holds(const toolkit::Pixels& pixels, float x, std::uint32_t rgb, int length) {
  int run = 0;
  for (int y = 0; y < static_cast<int>(pixels.height); ++y) {
    run = desktop::rgb_at(pixels, {x, static_cast<float>(y)}) == rgb ? run + 1 : 0;
    if (run >= length) return true;
  }
  return false;
}

class LoadFailureWindowTest : public WindowTest, public ::testing::WithParamInterface<PageLook> {};

TEST_P(LoadFailureWindowTest, ANonPdfFileIsNamedOnTheStatusLine) {
  const PageLook& look = GetParam();
  auto run = started("load_failure_" + look.name, look_settings(look, "Mix"));
  ASSERT_FALSE(HasFailure());
  use_look(look);
  // Taller than at first, so that the whole page, its status box among it, shows without
  // scrolling; the window, centred on the 1000 px high screen, still ends within it.
  ASSERT_TRUE(resized(*run, 1100, 850));
  const fs::path text = fixtures::write_file(run->folder() / "notes.pdf", "a shopping list, not a PDF\n");
  const auto real = pdf_inputs(run->folder(), {"real"}, 2);

  // The status box fills the page's width inside its 12 px padding; 5 px into the box is its own
  // left padding, clear of the text and of the rounded corners' curve.
  const float padding_x = sidebar_width(look.language) + 12 + 5;
  const std::uint32_t error_background = rgb_of(current_palette().error_background);
  const auto before = run->frame();
  ASSERT_TRUE(before);
  ASSERT_FALSE(column_holds(*before, padding_x, error_background, 6)) << "no error line yet";

  ASSERT_TRUE(run->key("ctrl+o"));
  ASSERT_TRUE(run->answer_file_dialog(tr("dialog.select_pdf_files"), {text, real[0]}));
  ASSERT_TRUE(desktop::wait_until([&] {
    const auto frame = run->frame();
    return frame && column_holds(*frame, padding_x, error_background, 6);
  })) << "the status line did not turn into an error";
  run->frame("window_load_failure_" + look.name);
  EXPECT_TRUE(desktop::wait_until([&] {
    const std::string log = run->log();
    return log.find("failed to load PDF: ") != std::string::npos && log.find(text.string()) != std::string::npos;
  })) << "the standard-error line names the file: "
      << run->log();

  ASSERT_TRUE(run->close_button());
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
}

INSTANTIATE_TEST_SUITE_P(Looks, LoadFailureWindowTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
