// The built program on a virtual X server, used as a person would: its window opens and paints,
// clicks on the sidebar reach every page, the Settings page's theme and language apply at once,
// and the close button and the sidebar's Exit entry end it. Pictures of every page, light and
// dark, in English and in Spanish, are kept in the test-artefacts folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/base/labels.hpp"
#include "e2e/window_test.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;

// Clicks every page's entry and keeps a picture of each page once its entry shows selected.
void picture_every_page(ProgramRun& run, const std::string& look) {
  for (Entry e : page_entries) {
    SCOPED_TRACE(entry_name(e) + " " + look);
    ASSERT_TRUE(open_page(run, e)) << "the entry did not become selected";
    ASSERT_TRUE(run.frame("window_" + entry_name(e) + "_" + look));
  }
}

// The Settings page as the program shows it with `settings`, in their language.
App settings_page(const AppSettings& settings) {
  set_locale(settings.language);
  App app = table_page(Tab::Settings, {});
  app.settings = settings;
  return app;
}

// On the Settings page shown with `settings`: opens the pick list that shows `current` and
// chooses its option `option`, both where the page's view puts them.
void choose_in_list(ProgramRun& run, const AppSettings& settings, const std::string& current,
                    const std::string& option) {
  ASSERT_TRUE(open_page(run, Entry::Settings));
  const App shown = settings_page(settings);
  const toolkit::Point list = centre_of(face_of(WindowLayout(shown), current, "the pick list"));
  const toolkit::Point choice = option_in_menu(shown, list, option);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const auto page = run.frame();
  ASSERT_TRUE(page);
  ASSERT_TRUE(run.click(list));
  ASSERT_TRUE(run.wait_for_change(*page)) << "the list did not open";
  ASSERT_TRUE(run.click(choice));
}

TEST_F(WindowTest, EveryPageInBothThemesAndLanguages) {
  auto run = started("pages");
  ASSERT_FALSE(HasFailure());
  // No settings file: the Extract page in English and the light theme.
  EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Extract), selected_entry));
  EXPECT_TRUE(run->wait_for_pixel(grounds(Language::English).page_start, light_page));
  picture_every_page(*run, "light_en");

  AppSettings settings;
  set_locale(Language::English);
  choose_in_list(*run, settings, theme_label(Theme::Light), theme_label(Theme::Dark));
  settings.theme = Theme::Dark;
  ASSERT_TRUE(run->wait_for_pixel(grounds(Language::English).page_start, dark_page))
      << "the dark theme did not apply";
  EXPECT_TRUE(file_holds(run->settings_file(), "theme=Dark"));
  picture_every_page(*run, "dark_en");

  const Grounds english = grounds(Language::English);
  choose_in_list(*run, settings, language_label(Language::English), language_label(Language::Spanish));
  settings.language = Language::Spanish;
  // The Spanish labels are wider: the sidebar grows past its English width.
  ASSERT_TRUE(run->wait_for_pixel(english.past_sidebar(8), dark_sidebar)) << "the Spanish texts did not apply";
  EXPECT_TRUE(file_holds(run->settings_file(), "language=es"));
  picture_every_page(*run, "dark_es");

  set_locale(Language::Spanish);
  choose_in_list(*run, settings, theme_label(Theme::Dark), theme_label(Theme::Light));
  ASSERT_TRUE(run->wait_for_pixel(grounds(Language::Spanish).page_start, light_page));
  picture_every_page(*run, "light_es");

  // Collapsed, the sidebar shows icons only and the page takes the room.
  const auto expanded = run->frame();
  ASSERT_TRUE(run->click(toggle_centre(Language::Spanish)));
  ASSERT_TRUE(run->wait_for_pixel(grounds(Language::Spanish, true).page_start, light_page));
  run->frame("window_collapsed_light_es");
  ASSERT_TRUE(run->click(toggle_centre(Language::Spanish, true)));
  ASSERT_TRUE(run->wait_for_pixel(grounds(Language::Spanish).sidebar_end(), light_sidebar));

  // At the minimum size the sidebar's list scrolls instead of running out of the window.
  ASSERT_TRUE(run->resize(900, 500));
  ASSERT_TRUE(desktop::wait_until([&] {
    const auto g = run->display().geometry(run->window());
    return g && g->width == 900 && g->height == 500;
  }));
  ASSERT_TRUE(run->wait_for_change(*expanded));
  run->frame("window_minimum_size_light_es");
}

// Whether some pixel of the rectangle from `top_left`, `width` by `height`, is plainly red, as the
// error colour's text is where its strokes are drawn.
bool shows_red(const toolkit::Pixels& pixels, toolkit::Point top_left, float width, float height) {
  for (float y = top_left.y; y < top_left.y + height; ++y) {
    for (float x = top_left.x; x < top_left.x + width; ++x) {
      const std::uint32_t c = desktop::rgb_at(pixels, {x, y});
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      if (r > g + 60 && r > b + 60) return true;
    }
  }
  return false;
}

// Each keystroke in the prefix field is saved in the background; a character the settings file
// cannot hold is refused, the reason shows under the field, and the file keeps the last prefix
// that was saved, also once the program has ended.
TEST_F(WindowTest, APrefixTheFileCannotHoldIsRefusedAndTheLastSavedOneKept) {
  auto run = started("prefix_refused", "[output]\ndefault_prefix=Old_\n");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(open_page(*run, Entry::Settings));
  AppSettings settings;
  settings.output.default_prefix = "Old_";
  const auto field = face_of(WindowLayout(settings_page(settings)), "Old_", "the prefix field");
  ASSERT_TRUE(field);
  // Under the field, where the reason shows.
  const toolkit::Point under{field->x, field->bottom() + 2};
  const auto page = run->frame();
  ASSERT_TRUE(page);
  ASSERT_FALSE(shows_red(*page, under, 300, 40));
  ASSERT_TRUE(run->click({field->right() - 10, field->center().y}));  // past the text: the cursor at its end
  ASSERT_TRUE(run->type("x"));
  EXPECT_TRUE(file_holds(run->settings_file(), "default_prefix=Old_x\n"));
  const auto saved = run->frame();
  ASSERT_TRUE(saved);
  ASSERT_TRUE(run->type(";"));
  ASSERT_TRUE(run->wait_for_change(*saved));
  const auto refused = run->frame("window_settings_prefix_refused_light_en");
  ASSERT_TRUE(refused);
  EXPECT_TRUE(shows_red(*refused, under, 300, 40)) << "the reason under the field";
  ASSERT_TRUE(run->close_button());
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
  const std::string file = read_text(run->settings_file());
  EXPECT_NE(file.find("default_prefix=Old_x\n"), std::string::npos) << file;
  EXPECT_EQ(file.find(';'), std::string::npos) << file;
}

TEST_F(WindowTest, StartsFromItsSettingsFile) {
  auto run = started("from_settings", "[appearance]\nstartup_tool=Rotate\ntheme=Dark\nlanguage=es\n");
  ASSERT_FALSE(HasFailure());
  set_locale(Language::Spanish);
  EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry));
  EXPECT_TRUE(run->wait_for_pixel(grounds(Language::Spanish).page_start, dark_page));
  run->frame("window_started_rotate_dark_es");
}

TEST_F(WindowTest, CloseButtonEndsTheProgramWhenNothingRuns) {
  auto run = started("close_button");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(run->close_button());
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
}

TEST_F(WindowTest, SidebarExitEndsTheProgramWhenNothingRuns) {
  auto run = started("exit_entry");
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(run->click(entry_centre(Entry::Exit, window_height)));
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
}

// Without a display the toolkit cannot start: the program says why after "Error: " and ends with
// status 1, whether no display is named or the one named cannot be reached.
TEST(ProgramStart, WithoutADisplayEndsWithAnErrorAndStatusOne) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> env;
  };
  const std::vector<Case> cases = {
      {"unreachable", {{"DISPLAY", ":4321"}, {"QT_QPA_PLATFORM", "xcb"}, {"WAYLAND_DISPLAY", ""}}},
      {"none", {{"DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"WAYLAND_DISPLAY", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = fs::path(VINTRELSHEAF_E2E_ROOT) / ("no_display_" + c.name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    desktop::Process program = desktop::Process::start({VINTRELSHEAF_PROGRAM}, c.env, folder, folder / "log");
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait_exit(std::chrono::seconds(60)), 1);
    EXPECT_NE(read_text(folder / "log").find("Error: "), std::string::npos) << read_text(folder / "log");
  }
}

// The helpers that answer the real Qt dialogs, tried on a window of the toolkit's own that opens
// them on keys and writes down what it was answered.
TEST_F(WindowTest, TheRealDialogsAreAnsweredByTyping) {
  desktop::WindowLook look{"Dialog probe", {200, 150}, {0xFFFFFF}};
  ProgramRun probe(*server_, VINTRELSHEAF_DIALOG_PROBE, VINTRELSHEAF_E2E_ROOT, "dialogs", std::nullopt, look);
  ASSERT_TRUE(probe.start()) << probe.failure();
  const auto inputs = pdf_inputs(probe.folder(), {"one", "two words"}, 1);
  const fs::path& a = inputs[0];
  const fs::path& b = inputs[1];
  const fs::path answers = probe.folder() / "answers.txt";

  ASSERT_TRUE(probe.key("ctrl+o"));
  ASSERT_TRUE(probe.answer_file_dialog("Probe open", {a, b}));
  EXPECT_TRUE(file_holds(answers, "path " + a.string() + "\npath " + b.string() + "\n"));
  ASSERT_TRUE(probe.key("ctrl+o"));
  ASSERT_TRUE(probe.answer_file_dialog("Probe open", {b}));
  EXPECT_TRUE(file_holds(answers, "path " + b.string() + "\npath " + b.string() + "\n"));
  ASSERT_TRUE(probe.key("ctrl+s"));
  const fs::path destination = probe.folder() / "out.pdf";
  ASSERT_TRUE(probe.answer_file_dialog("Probe save", {destination}));
  EXPECT_TRUE(file_holds(answers, "path " + destination.string() + "\n"));
  ASSERT_TRUE(probe.key("ctrl+q"));
  ASSERT_TRUE(probe.answer_question("Probe question", false));
  EXPECT_TRUE(file_holds(answers, "\nno\n"));
  ASSERT_TRUE(probe.key("ctrl+q"));
  ASSERT_TRUE(probe.answer_question("Probe question", true));
  EXPECT_TRUE(file_holds(answers, "\nyes\n"));
  ASSERT_TRUE(probe.close_button());
  EXPECT_EQ(probe.wait_exit(), 0);
}

}  // namespace
}  // namespace vintrelsheaf::e2e
