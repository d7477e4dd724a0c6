// The Extract and Optimize pages used from the window as a person would, in each theme and
// language: files added through Ctrl+O and the real file dialog, the page ranges typed into their
// field, Ctrl+R, and the outputs checked by qpdf and by the texts of their pages; the done line
// shown under the options. Pictures of both pages after their runs are kept in the test-artefacts
// folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using Texts = std::vector<std::string>;

struct Look {
  std::string name;
  bool dark = false;
  Language language = Language::English;
};
// Shown as its name in the test list.
void PrintTo(const Look& look, std::ostream* out) { *out << look.name; }

// The virtual screen's height (desktop/x_display.cpp): the window is made as tall as the screen
// lets it, so that the pages show their done lines without scrolling.
constexpr int screen_height = 1000;

// The inputs' pages.
constexpr int input_pages = 5;

// A table's second row and a success line, in the look's colours.
std::uint32_t striped_row(const Look& look) { return look.dark ? 0x262626 : 0xFAFAFA; }
std::uint32_t success_line(const Look& look) { return look.dark ? 0x1A2E22 : 0xE8F8EF; }

std::string settings_for(const Look& look) {
  return std::string("[appearance]\nstartup_tool=Extract\n") + "theme=" + (look.dark ? "Dark" : "Light") +
         "\nlanguage=" + (look.language == Language::Spanish ? "es" : "en") + "\n";
}

Texts checked_texts(const fs::path& path) {
  const fixtures::CheckResult check = fixtures::qpdf_check(path);
  EXPECT_TRUE(check.ok) << path << ": " << check.output;
  return fixtures::page_texts(path);
}

class ExtractOptimizeWindowTest : public WindowTest, public ::testing::WithParamInterface<Look> {
 protected:
  // The program in the look, on its Extract page, the window made tall.
  std::unique_ptr<ProgramRun> started_tall() {
    auto run = started("extract_optimize_" + GetParam().name, settings_for(GetParam()));
    if (HasFailure()) return run;
    set_locale(GetParam().language);
    EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Extract), selected_entry));
    const auto placed = run->display().geometry(run->window());
    EXPECT_TRUE(placed);
    if (!placed) return run;
    const int height = screen_height - placed->y;
    window_ = {1100, static_cast<float>(height)};
    EXPECT_TRUE(run->resize(1100, height));
    EXPECT_TRUE(desktop::wait_until([&] {
      const auto g = run->display().geometry(run->window());
      return g && g->height == height;
    }));
    return run;
  }

  // Ctrl+O and the real file dialog on `page`, answered with `inputs`; waits until the table
  // shows them.
  void add_files(ProgramRun& run, Tab page, const std::vector<fs::path>& inputs) {
    ASSERT_TRUE(run.key("ctrl+o"));
    ASSERT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_files"), inputs));
    ASSERT_TRUE(run.wait_for_pixel(second_row(page, window_), striped_row(GetParam()), 2))
        << "the files did not show";
  }

  toolkit::Size window_;  // as tall as the screen lets it
};

TEST_P(ExtractOptimizeWindowTest, ExtractsThenOptimizesTwoFilesFromTheWindow) {
  const Look& look = GetParam();
  auto run = started_tall();
  ASSERT_FALSE(HasFailure());
  const auto inputs = pdf_inputs(run->folder(), {"first", "second"}, input_pages);

  // Extract: the output folder follows the first file added; the ranges typed, then the field
  // let go (a click beside the table) so that Ctrl+R reaches the window.
  add_files(*run, Tab::Extract, inputs);
  ASSERT_FALSE(HasFailure());
  const WindowLayout extract(table_page(Tab::Extract, two_files), false, window_);
  ASSERT_TRUE(
      run->click(field_start(face_of(extract, tr("extract.extract_pages_placeholder"), "the page-range field"))));
  ASSERT_TRUE(run->type("2-3, 5"));
  ASSERT_TRUE(run->click(blank_beside_total(Tab::Extract, input_pages, window_)));
  ASSERT_TRUE(run->key("ctrl+r"));
  const fs::path first = run->folder() / "Vintrelsheaf_first.pdf";
  const fs::path second = run->folder() / "Vintrelsheaf_second.pdf";
  ASSERT_TRUE(desktop::wait_for_file(first));
  ASSERT_TRUE(desktop::wait_for_file(second));
  EXPECT_EQ(checked_texts(first), (Texts{"first 2", "first 3", "first 5"}));
  EXPECT_EQ(checked_texts(second), (Texts{"second 2", "second 3", "second 5"}));
  EXPECT_TRUE(wait_for_status_line(*run, success_line(look))) << "no done line";
  run->frame("window_extract_done_" + look.name);

  // Optimize: each input rewritten beside it as <name>_optimized.pdf, every page kept.
  ASSERT_TRUE(open_page(*run, Entry::Optimize));
  add_files(*run, Tab::Optimize, inputs);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(run->key("ctrl+r"));
  // Two sections folded by their headers, so that the done line shows in the window.
  for (const Point header : optimize_fold_headers(window_)) {
    const auto before = run->frame();
    ASSERT_TRUE(before);
    ASSERT_TRUE(run->click(header));
    ASSERT_TRUE(run->wait_for_change(*before)) << "the section did not fold";
  }
  for (const std::string name : {"first", "second"}) {
    const fs::path output = run->folder() / (name + "_optimized.pdf");
    ASSERT_TRUE(desktop::wait_for_file(output)) << output;
    Texts expected;
    for (int page = 1; page <= input_pages; ++page) expected.push_back(name + " " + std::to_string(page));
    EXPECT_EQ(checked_texts(output), expected);
  }
  EXPECT_TRUE(wait_for_status_line(*run, success_line(look))) << "no done line";
  run->frame("window_optimize_done_" + look.name);
  EXPECT_TRUE(temporary_files(run->folder()).empty());
}

INSTANTIATE_TEST_SUITE_P(ThemesAndLanguages, ExtractOptimizeWindowTest,
                         ::testing::Values(Look{"light_en", false, Language::English},
                                           Look{"dark_en", true, Language::English},
                                           Look{"light_es", false, Language::Spanish},
                                           Look{"dark_es", true, Language::Spanish}),
                         [](const ::testing::TestParamInfo<Look>& info) { return info.param.name; });

}  // namespace
}  // namespace vintrelsheaf::e2e
