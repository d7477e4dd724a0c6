// A file that cannot be added, picked in the real file dialog as a person would: a text file named
// .pdf beside a real PDF. The real one is added, and an error line that names the other shows
// under the table, in sight without scrolling at the window's default size and at its least one;
// the standard error stream names it by its path. The error line is found by the error banner's
// colour down its left padding, which no text reaches, so neither the texts' lengths nor the fonts
// matter.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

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

TEST_P(LoadFailureWindowTest, ANonPdfFileIsNamedUnderTheTableInSight) {
  const PageLook& look = GetParam();
  for (const auto& [width, height] : {std::pair{1100, 700}, std::pair{900, 500}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const std::string name = "load_failure_" + look.name + "_" + std::to_string(width);
    auto run = started(name, look_settings(look, "Mix"));
    ASSERT_FALSE(HasFailure());
    use_look(look);
    ASSERT_TRUE(resized(*run, width, height));
    const fs::path text = fixtures::write_file(run->folder() / "notes.pdf", "a shopping list, not a PDF\n");
    const auto real = pdf_inputs(run->folder(), {"real"}, 2);

    // 5 px into the line, where the page's view puts it under the table, is its own left padding,
    // clear of the text and of the rounded corners' curve.
    App page = table_page(Tab::Mix, {"real.pdf"}, 2);
    page.mix.not_added = "notes.pdf";
    const auto line =
        face_of(WindowLayout(page, false, {float(width), float(height)}), "notes.pdf", "the error line");
    ASSERT_TRUE(line);
    const float padding_x = line->x + 5;
    const std::uint32_t error_background = rgb_of(current_palette().error_background);
    const auto before = run->frame();
    ASSERT_TRUE(before);
    ASSERT_FALSE(column_holds(*before, padding_x, error_background, 6)) << "no error line yet";

    // The page as it opened, never scrolled: what the frame shows is in sight.
    ASSERT_TRUE(run->key("ctrl+o"));
    ASSERT_TRUE(run->answer_file_dialog(tr("dialog.select_pdf_files"), {text, real[0]}));
    ASSERT_TRUE(desktop::wait_until([&] {
      const auto frame = run->frame();
      return frame && column_holds(*frame, padding_x, error_background, 6);
    })) << "no error line in sight";
    run->frame("window_load_failure_" + look.name + "_" + std::to_string(width));
    EXPECT_TRUE(desktop::wait_until([&] {
      const std::string log = run->log();
      return log.find("failed to load PDF: ") != std::string::npos && log.find(text.string()) != std::string::npos;
    })) << "the standard-error line names the file: "
        << run->log();

    ASSERT_TRUE(run->close_button());
    EXPECT_EQ(run->wait_exit(), 0) << run->log();
  }
}

INSTANTIATE_TEST_SUITE_P(Looks, LoadFailureWindowTest, ::testing::ValuesIn(page_looks), look_name);

}  // namespace
}  // namespace vintrelsheaf::e2e
