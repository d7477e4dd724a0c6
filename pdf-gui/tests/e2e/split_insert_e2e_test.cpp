// The Split and Insert pages used from the window as a person would: the input picked through
// Ctrl+O and the real file dialog, the rule or the repeat options typed into their fields, the
// run started with Ctrl+R or the Run button, and every output checked with qpdf, its page count
// and its page texts. Pictures of both pages with their files loaded, light and dark, in English
// and in Spanish, are kept in the test-artefacts folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using SplitInsertWindowTest = WindowTest;

// The window's width at its default size.
constexpr float window_width = 1100;

// A place on a page, `x` from the page's left edge (the sidebar's right edge in `language`).
Point on_page(float x, float y, Language language = Language::English) { return {sidebar_width(language) + x, y}; }
// A place `dx` in from the window's right edge: right-aligned controls such as Browse.
Point from_right(float dx, float y) { return {window_width - dx, y}; }

// Places at the default window size in English, the page scrolled to its top, once the first
// input's summary line shows (the Split input, the Insert base).
constexpr float summary_top = 102;           // the first input's summary line
constexpr float split_every_n_y = 285;       // the "every n pages" choice and its field
constexpr float split_blank_y = 421;         // the overwrite row, right of its badge: nothing there
constexpr float insert_browse_y = 209;       // the insert file's Browse button
constexpr float insert_summary_gap_y = 250;  // in the repeat field until the insert file's summary
                                             // line pushes it down
// Once the insert file's summary line shows too.
constexpr float insert_repeat_pages_y = 277;
constexpr float insert_repeat_every_y = 316;
constexpr float insert_destination_y = 419;
constexpr float insert_run_y = 560;
// The status line's background after a success.
constexpr std::uint32_t light_success = 0xE8F8EF;

// Waits until the pixel at `p` no longer has the colour `rgb` (0xRRGGBB).
bool wait_while_pixel(ProgramRun& run, Point p, std::uint32_t rgb) {
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && desktop::rgb_at(*pixels, p) != rgb;
  });
}

// Waits until the first input's summary line is written out past where "common.loading" ends:
// the file has been read. In the same frame the input's box must have grown to hold the line,
// just inside its left edge (clear of where a dialog stands): the window has been painted since
// the dialog closed, and none of its pixels are left to pass for a text. Rows that are one
// colour across (a box's edge, the page) are no text.
bool wait_for_first_summary(ProgramRun& run, Language language) {
  const float x0 = on_page(110, 0, language).x;
  const float x1 = on_page(180, 0, language).x;
  const Point below_field = on_page(14, summary_top + 10, language);
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    if (!pixels) return false;
    const std::uint32_t page = desktop::rgb_at(*pixels, on_page(6, window_height - 4, language));
    if (desktop::rgb_at(*pixels, below_field) == page) return false;
    for (float y = summary_top + 2; y < summary_top + 15; ++y) {
      const std::uint32_t ground = desktop::rgb_at(*pixels, {x0, y});
      for (float x = x0; x < x1; ++x)
        if (desktop::rgb_at(*pixels, {x, y}) != ground) return true;
    }
    return false;
  });
}

// The texts of pages `first` to `last` of a file made by pdf_inputs with `name`.
std::vector<std::string> labelled(const std::string& name, int first, int last) {
  std::vector<std::string> texts;
  for (int i = first; i <= last; ++i) texts.push_back(name + " " + std::to_string(i));
  return texts;
}

// Picks `input` through Ctrl+O and the page's file dialog and waits until its summary shows.
void pick_first_input(ProgramRun& run, const fs::path& input, Language language) {
  ASSERT_TRUE(run.key("ctrl+o"));
  set_locale(language);
  ASSERT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_file"), {input}));
  ASSERT_TRUE(wait_for_first_summary(run, language)) << "the input's summary did not show";
}

// On the Insert page with its base loaded: picks `insert` through the insert file's Browse
// button and waits until its summary line has pushed the repeat rows down.
void pick_insert_file(ProgramRun& run, const fs::path& insert, Language language) {
  // Near the field's right end, clear of where the dialog stands.
  const Point gap = from_right(80, insert_summary_gap_y);
  const auto before = run.frame();
  ASSERT_TRUE(before);
  const std::uint32_t field_fill = desktop::rgb_at(*before, gap);
  ASSERT_TRUE(run.click(from_right(60, insert_browse_y)));
  set_locale(language);
  ASSERT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_file"), {insert}));
  ASSERT_TRUE(wait_while_pixel(run, gap, field_fill)) << "the insert file's summary did not show";
}

TEST_F(SplitInsertWindowTest, SplitsAFileEveryTwoPagesFromTheWindow) {
  auto run = started("split");
  ASSERT_FALSE(HasFailure());
  const fs::path folder = run->folder() / "papers";
  fs::create_directories(folder);
  const fs::path input = pdf_inputs(folder, {"report"}, 6)[0];
  ASSERT_TRUE(open_page(*run, Entry::Split));
  pick_first_input(*run, input, Language::English);
  ASSERT_FALSE(HasFailure());
  // The "every n pages" choice, then its field, which takes edits once the choice is made; the
  // output folder is the input's own. A click on a blank place lets the field go, so that
  // Ctrl+R reaches the window.
  ASSERT_TRUE(run->click(on_page(100, split_every_n_y)));
  ASSERT_TRUE(run->click(on_page(600, split_every_n_y)));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(on_page(600, split_blank_y)));
  ASSERT_TRUE(run->key("ctrl+r"));
  for (int part = 1; part <= 3; ++part) {
    SCOPED_TRACE(part);
    const fs::path output = folder / ("Vintrelsheaf_" + std::to_string(part) + ".pdf");
    ASSERT_TRUE(desktop::wait_for_file(output));
    EXPECT_TRUE(fixtures::qpdf_check(output).ok);
    EXPECT_EQ(fixtures::page_texts(output), labelled("report", 2 * part - 1, 2 * part));
  }
  EXPECT_FALSE(fs::exists(folder / "Vintrelsheaf_4.pdf"));
  EXPECT_TRUE(temporary_files(folder).empty());
  EXPECT_TRUE(wait_for_status_line(*run, light_success)) << "no done line";
  run->frame("window_split_done_light_en");
}

TEST_F(SplitInsertWindowTest, InsertsAPageAfterEveryTwoBasePagesFromTheWindow) {
  auto run = started("insert");
  ASSERT_FALSE(HasFailure());
  const auto inputs = pdf_inputs(run->folder(), {"base", "separator"}, 5);
  const fs::path destination = run->folder() / "with separators.pdf";
  ASSERT_TRUE(open_page(*run, Entry::Insert));
  pick_first_input(*run, inputs[0], Language::English);
  ASSERT_FALSE(HasFailure());
  pick_insert_file(*run, inputs[1], Language::English);
  ASSERT_FALSE(HasFailure());
  // The separator's second page after every two base pages, but not after the last.
  ASSERT_TRUE(run->click(on_page(560, insert_repeat_pages_y)));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(on_page(560, insert_repeat_every_y)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(on_page(400, insert_destination_y)));
  ASSERT_TRUE(run->type(destination.string()));
  ASSERT_TRUE(run->click(on_page(50, insert_run_y)));
  ASSERT_TRUE(desktop::wait_for_file(destination));
  EXPECT_TRUE(fixtures::qpdf_check(destination).ok);
  EXPECT_EQ(fixtures::page_texts(destination), (std::vector<std::string>{"base 1", "base 2", "separator 2", "base 3",
                                                                         "base 4", "separator 2", "base 5"}));
  EXPECT_TRUE(temporary_files(run->folder()).empty());
  EXPECT_TRUE(wait_for_status_line(*run, light_success)) << "no done line";
  run->frame("window_insert_done_light_en");
}

// Both pages with their files loaded, started from a settings file in each theme and language.
TEST_F(SplitInsertWindowTest, BothPagesInBothThemesAndLanguages) {
  struct Look {
    std::string name;
    std::string theme;
    Language language;
  };
  for (const Look& look :
       {Look{"light_en", "Light", Language::English}, Look{"dark_en", "Dark", Language::English},
        Look{"light_es", "Light", Language::Spanish}, Look{"dark_es", "Dark", Language::Spanish}}) {
    SCOPED_TRACE(look.name);
    const std::string language = look.language == Language::Spanish ? "es" : "en";
    auto run =
        started("split_insert_" + look.name, "[appearance]\ntheme=" + look.theme + "\nlanguage=" + language + "\n");
    ASSERT_FALSE(HasFailure());
    const auto inputs = pdf_inputs(run->folder(), {"handbook", "separator"}, 3);
    ASSERT_TRUE(open_page(*run, Entry::Split));
    pick_first_input(*run, inputs[0], look.language);
    ASSERT_FALSE(HasFailure());
    run->frame("window_split_loaded_" + look.name);
    ASSERT_TRUE(open_page(*run, Entry::Insert));
    pick_first_input(*run, inputs[0], look.language);
    ASSERT_FALSE(HasFailure());
    pick_insert_file(*run, inputs[1], look.language);
    ASSERT_FALSE(HasFailure());
    run->frame("window_insert_loaded_" + look.name);
  }
}

}  // namespace
}  // namespace vintrelsheaf::e2e
