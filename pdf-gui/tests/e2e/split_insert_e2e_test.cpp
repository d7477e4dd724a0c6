// The Split and Insert pages used from the window as a person would: the input picked through
// Ctrl+O and the real file dialog, the rule or the repeat options typed into their fields, the
// run started with Ctrl+R or the Run button, and every output checked with qpdf, its page count
// and its page texts. Pictures of both pages with their files loaded, light and dark, in English
// and in Spanish, are kept in the test-artefacts folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using toolkit::Point;
using SplitInsertWindowTest = WindowTest;

// The core's own summary line of `input`, as the page shows it once the file is read.
std::string summary_of(const fs::path& input) {
  const auto summary = document_summary_job(input, {});
  EXPECT_TRUE(std::holds_alternative<DocumentSummary>(summary)) << input;
  return std::holds_alternative<DocumentSummary>(summary) ? std::get<DocumentSummary>(summary).text : "";
}

// `page` (Split or Insert) as the window shows it at its default size, in this process's
// language, with `first` (the Split input, the Insert base) picked and its summary `first_summary`
// shown, and on Insert the insert file `insert` read when given.
App single_input_page(Tab page, const fs::path& first, const std::string& first_summary,
                      const std::optional<fs::path>& insert = std::nullopt) {
  App app = table_page(page, {});
  SingleInput& input = page == Tab::Split ? app.split.input : app.insert.base;
  input.path = first.string();
  input.summary = first_summary;
  if (insert) {
    app.insert.insert.path = insert->string();
    app.insert.insert.summary = summary_of(*insert);
  }
  return app;
}

// The status line's background after a success.
constexpr std::uint32_t light_success = 0xE8F8EF;

// Waits until the pixel at `p` no longer has the colour `rgb` (0xRRGGBB).
bool wait_while_pixel(ProgramRun& run, Point p, std::uint32_t rgb) {
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && desktop::rgb_at(*pixels, p) != rgb;
  });
}

// Waits until the first input's summary line on `page` is written out past where
// "common.loading" ends: the file has been read. In the same frame the input's box must have grown
// to hold the line, just inside its left edge (clear of where a dialog stands): the window has been
// painted since the dialog closed, and none of its pixels are left to pass for a text. Rows that
// are one colour across (a box's edge, the page) are no text. The places are the view's, with the
// line loading and read.
bool wait_for_first_summary(ProgramRun& run, Tab page, const fs::path& input) {
  const std::string loading = tr("common.loading");
  const std::string summary = summary_of(input);
  const auto loading_line =
      text_of(WindowLayout(single_input_page(page, input, loading)), loading, "the loading line");
  const WindowLayout loaded(single_input_page(page, input, summary));
  const auto line = text_of(loaded, summary, "the summary line");
  if (!loading_line || !line) return false;
  const auto box = loaded.box_around({line->x + 1, line->center().y});
  EXPECT_TRUE(box && line->right() > loading_line->right() + 4)
      << "the summary line within its box, past the loading line";
  if (!box || line->right() <= loading_line->right() + 4) return false;
  const float x0 = loading_line->right() + 2;
  const float x1 = line->right();
  const Point below_field{box->x + 2, line->center().y};
  const Point page_ground{box->x - 6, window_height - 4};
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    if (!pixels) return false;
    const std::uint32_t ground_colour = desktop::rgb_at(*pixels, page_ground);
    if (desktop::rgb_at(*pixels, below_field) == ground_colour) return false;
    for (float y = line->y + 1; y < line->bottom() - 1; ++y) {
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

// Picks `input` through Ctrl+O and the file dialog of `page` and waits until its summary shows.
void pick_first_input(ProgramRun& run, Tab page, const fs::path& input, Language language) {
  ASSERT_TRUE(run.key("ctrl+o"));
  set_locale(language);
  ASSERT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_file"), {input}));
  ASSERT_TRUE(wait_for_first_summary(run, page, input)) << "the input's summary did not show";
}

// On the Insert page with its base `base` loaded: picks `insert` through the insert file's Browse
// button and waits until its summary line has pushed the repeat rows down: until the place near
// the repeat field's right end (clear of where the dialog stands) no longer shows the field.
void pick_insert_file(ProgramRun& run, const fs::path& base, const fs::path& insert, Language language) {
  set_locale(language);
  const WindowLayout layout(single_input_page(Tab::Insert, base, summary_of(base)));
  const auto browse = face_of(layout, tr("common.browse"), "the insert file's Browse button");
  const auto field = face_of(layout, tr("insert.repeat_pages_placeholder"), "the repeat field");
  ASSERT_TRUE(browse && field);
  const Point gap{field->right() - 12, field->center().y};
  const auto before = run.frame();
  ASSERT_TRUE(before);
  const std::uint32_t field_fill = desktop::rgb_at(*before, gap);
  ASSERT_TRUE(run.click(browse->center()));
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
  pick_first_input(*run, Tab::Split, input, Language::English);
  ASSERT_FALSE(HasFailure());
  // The "every n pages" choice, then its field, which takes edits once the choice is made; the
  // output folder is the input's own. A click on a blank place lets the field go, so that
  // Ctrl+R reaches the window.
  const WindowLayout layout(single_input_page(Tab::Split, input, summary_of(input)));
  const auto choice = text_of(layout, tr("split.split_every_n"), "the every-n choice");
  const auto field = face_of(layout, tr("split.number_of_pages"), "the every-n field");
  const Point blank = blank_beside(layout, tr("common.overwrite_exists"), "the overwrite row");
  ASSERT_TRUE(choice && field);
  ASSERT_TRUE(run->click(choice->center()));
  ASSERT_TRUE(run->click(field_start(field)));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(blank));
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
  pick_first_input(*run, Tab::Insert, inputs[0], Language::English);
  ASSERT_FALSE(HasFailure());
  pick_insert_file(*run, inputs[0], inputs[1], Language::English);
  ASSERT_FALSE(HasFailure());
  const App page = single_input_page(Tab::Insert, inputs[0], summary_of(inputs[0]), inputs[1]);
  const WindowLayout layout(page);
  const auto repeat_pages = face_of(layout, tr("insert.repeat_pages_placeholder"), "the repeat field");
  const auto repeat_every = face_of(layout, page.insert.repeat_interval, "the repeat-every field");
  const auto destination_field = face_of(layout, tr("common.select_destination"), "the destination field");
  const auto run_button = face_of(layout, tr("common.run"), "the Run button");
  ASSERT_FALSE(HasFailure());
  // The separator's second page after every two base pages, but not after the last.
  ASSERT_TRUE(run->click(field_start(repeat_pages)));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(field_start(repeat_every)));
  ASSERT_TRUE(run->key("End"));
  ASSERT_TRUE(run->key("BackSpace"));
  ASSERT_TRUE(run->type("2"));
  ASSERT_TRUE(run->click(field_start(destination_field)));
  ASSERT_TRUE(run->type(destination.string()));
  ASSERT_TRUE(run->click(centre_of(run_button)));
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
    pick_first_input(*run, Tab::Split, inputs[0], look.language);
    ASSERT_FALSE(HasFailure());
    run->frame("window_split_loaded_" + look.name);
    ASSERT_TRUE(open_page(*run, Entry::Insert));
    pick_first_input(*run, Tab::Insert, inputs[0], look.language);
    ASSERT_FALSE(HasFailure());
    pick_insert_file(*run, inputs[0], inputs[1], look.language);
    ASSERT_FALSE(HasFailure());
    run->frame("window_insert_loaded_" + look.name);
  }
}

}  // namespace
}  // namespace vintrelsheaf::e2e
