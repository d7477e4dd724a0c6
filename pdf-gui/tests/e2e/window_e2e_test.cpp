// The built program on a virtual X server, used as a person would: its window opens and paints,
// clicks on the sidebar reach every page, the Settings page's theme and language apply at once,
// the close button and the sidebar's Exit entry end it (asking first while a run goes), and two
// files merge through the real file dialog and the keyboard shortcuts. Pictures of every page,
// light and dark, in English and in Spanish, are kept in the test-artefacts folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <type_traits>

#include "desktop/program_run.hpp"
#include "desktop/x_display.hpp"
#include "e2e/window_map.hpp"
#include "fixtures.hpp"
#include "main/translations.hpp"

namespace vintrelsheaf::e2e {
namespace {

namespace fs = std::filesystem;
using desktop::ProgramRun;
using desktop::XServer;
using toolkit::Point;

constexpr float window_height = 700;
constexpr std::uint32_t selected_entry = 0x0078D4;
constexpr std::uint32_t light_page = 0xF5F5F5;
constexpr std::uint32_t dark_page = 0x1E1E1E;
constexpr std::uint32_t light_sidebar = 0xF3F3F3;
constexpr std::uint32_t dark_sidebar = 0x252526;
constexpr std::uint32_t light_border = 0xCCCCCC;
constexpr std::uint32_t dark_border = 0x454545;

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}


class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new XServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->started()) GTEST_SKIP() << "no X server can start here: " << server_->why_not();
  }

  std::unique_ptr<ProgramRun> started(const std::string& name,
                                      const std::optional<std::string>& settings = std::nullopt) {
    auto run = std::make_unique<ProgramRun>(*server_, VINTRELSHEAF_PROGRAM, VINTRELSHEAF_E2E_ROOT,
                                            name, settings);
    EXPECT_TRUE(run->start()) << run->failure();
    return run;
  }

  static XServer* server_;
};

XServer* WindowTest::server_ = nullptr;

// Where the selected look of an entry shows: just inside its left edge, clear of its icon.
Point entry_probe(Entry e) {
  const Point centre = entry_centre(e, window_height);
  return {11, centre.y};
}

// Clicks every page's entry and keeps a picture of each page once its entry shows selected.
void picture_every_page(ProgramRun& run, const std::string& look) {
  for (Entry e : page_entries) {
    SCOPED_TRACE(entry_name(e) + " " + look);
    ASSERT_TRUE(run.click(entry_centre(e, window_height)));
    ASSERT_TRUE(run.wait_for_pixel(entry_probe(e), selected_entry)) << "the entry did not become selected";
    ASSERT_TRUE(run.frame("window_" + entry_name(e) + "_" + look));
  }
}

// On the Settings page: opens the pick list number `list` of the left column and chooses its
// option number `option`.
void choose_in_left_list(ProgramRun& run, Language shown, bool dark, int list, int option) {
  ASSERT_TRUE(run.click(entry_centre(Entry::Settings, window_height)));
  ASSERT_TRUE(run.wait_for_pixel(entry_probe(Entry::Settings), selected_entry));
  const float x = settings_left_list_x(sidebar_width(shown));
  const auto page = run.frame();
  ASSERT_TRUE(page);
  const auto fields = field_runs(*page, x, dark ? dark_border : light_border);
  ASSERT_GE(fields.size(), 4u) << "the four lists of the left column";
  const auto [top, bottom] = fields[static_cast<std::size_t>(list)];
  ASSERT_TRUE(run.click({x + 90, (top + bottom) / 2}));
  ASSERT_TRUE(run.wait_for_change(*page)) << "the list did not open";
  ASSERT_TRUE(run.click(menu_option_centre(x, bottom, option)));
}

bool file_holds(const fs::path& path, const std::string& line) {
  return desktop::wait_until([&] { return read_text(path).find(line) != std::string::npos; });
}

TEST_F(WindowTest, EveryPageInBothThemesAndLanguages) {
  auto run = started("pages");
  ASSERT_FALSE(HasFailure());
  // No settings file: the Extract page in English and the light theme.
  EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Extract), selected_entry));
  EXPECT_TRUE(run->wait_for_pixel({600, 400}, light_page));
  picture_every_page(*run, "light_en");

  choose_in_left_list(*run, Language::English, false, 2, 1);  // Theme: Dark
  ASSERT_TRUE(run->wait_for_pixel({sidebar_width(Language::English) + 10, 690}, dark_page))
      << "the dark theme did not apply";
  EXPECT_TRUE(file_holds(run->settings_file(), "theme=Dark"));
  picture_every_page(*run, "dark_en");

  choose_in_left_list(*run, Language::English, true, 0, 1);  // Language: Spanish
  // The Spanish labels are wider: the sidebar grows past its English width.
  ASSERT_TRUE(run->wait_for_pixel({sidebar_width(Language::English) + 8, 690}, dark_sidebar))
      << "the Spanish texts did not apply";
  EXPECT_TRUE(file_holds(run->settings_file(), "language=es"));
  picture_every_page(*run, "dark_es");

  choose_in_left_list(*run, Language::Spanish, true, 2, 0);  // Tema: Claro
  ASSERT_TRUE(run->wait_for_pixel({sidebar_width(Language::Spanish) + 10, 690}, light_page));
  picture_every_page(*run, "light_es");

  // Collapsed, the sidebar shows icons only and the page takes the room.
  const auto expanded = run->frame();
  ASSERT_TRUE(run->click(toggle_centre(Language::Spanish)));
  ASSERT_TRUE(run->wait_for_pixel({sidebar_width(Language::Spanish, true) + 10, 690}, light_page));
  run->frame("window_collapsed_light_es");
  ASSERT_TRUE(run->click(toggle_centre(Language::Spanish, true)));
  ASSERT_TRUE(run->wait_for_pixel({sidebar_width(Language::Spanish) - 4, 690}, light_sidebar));

  // At the minimum size the sidebar's list scrolls instead of running out of the window.
  ASSERT_TRUE(run->resize(900, 500));
  ASSERT_TRUE(desktop::wait_until([&] {
    const auto g = run->display().geometry(run->window());
    return g && g->width == 900 && g->height == 500;
  }));
  ASSERT_TRUE(run->wait_for_change(*expanded));
  run->frame("window_minimum_size_light_es");
}

TEST_F(WindowTest, StartsFromItsSettingsFile) {
  auto run = started("from_settings", "[appearance]\nstartup_tool=Rotate\ntheme=Dark\nlanguage=es\n");
  ASSERT_FALSE(HasFailure());
  set_locale(Language::Spanish);
  EXPECT_TRUE(run->wait_for_pixel(entry_probe(Entry::Rotate), selected_entry));
  EXPECT_TRUE(run->wait_for_pixel({sidebar_width(Language::Spanish) + 10, 690}, dark_page));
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
    EXPECT_EQ(program.wait_exit(std::chrono::seconds(30)), 1);
    EXPECT_NE(read_text(folder / "log").find("Error: "), std::string::npos) << read_text(folder / "log");
  }
}

// The helpers that answer the real Qt dialogs, tried on a window of the toolkit's own that opens
// them on keys and writes down what it was answered.
TEST_F(WindowTest, TheRealDialogsAreAnsweredByTyping) {
  desktop::WindowLook look{"Dialog probe", {200, 150}, {0xFFFFFF}};
  ProgramRun probe(*server_, VINTRELSHEAF_DIALOG_PROBE, VINTRELSHEAF_E2E_ROOT, "dialogs", std::nullopt, look);
  ASSERT_TRUE(probe.start()) << probe.failure();
  fixtures::DocSpec spec;
  const fs::path a = fixtures::write_file(probe.folder() / "one.pdf", fixtures::make_pdf(spec));
  const fs::path b = fixtures::write_file(probe.folder() / "two words.pdf", fixtures::make_pdf(spec));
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

// Two real PDF files of `pages` pages each in `folder`.
std::pair<fs::path, fs::path> two_inputs(const fs::path& folder, int pages) {
  fixtures::DocSpec spec;
  spec.pages = pages;
  spec.label = "First";
  const fs::path a = fixtures::write_file(folder / "first.pdf", fixtures::make_pdf(spec));
  spec.label = "Second";
  const fs::path b = fixtures::write_file(folder / "second.pdf", fixtures::make_pdf(spec));
  return {a, b};
}

// Places on the Merge page at the default window size in English, the page scrolled to its top.
constexpr Point merge_second_row{700, 138};
constexpr Point merge_destination_field{500, 685};
constexpr Point merge_page_blank{600, 325};

// The Merge page with two inputs of `pages` pages each, added through Ctrl+O and the real file
// dialog, and a run started with Ctrl+R; gives the destination file.
fs::path start_merge_run(ProgramRun& run, int pages) {
  const auto [a, b] = two_inputs(run.folder(), pages);
  const fs::path destination = run.folder() / "merged.pdf";
  EXPECT_TRUE(run.click(entry_centre(Entry::Merge, window_height)));
  EXPECT_TRUE(run.wait_for_pixel(entry_probe(Entry::Merge), selected_entry));
  EXPECT_TRUE(run.key("ctrl+o"));
  set_locale(Language::English);
  EXPECT_TRUE(run.answer_file_dialog(tr("dialog.select_pdf_files"), {a, b}));
  // The table shows the files once they are loaded: the second row's stripe.
  EXPECT_TRUE(run.wait_for_pixel(merge_second_row, 0xFAFAFA, 2));
  run.frame("window_merge_two_files");
  // The destination typed into its field at the bottom of the page, then the field let go (a
  // click beside the table), so that Ctrl+R reaches the window rather than the field.
  EXPECT_TRUE(run.click(merge_destination_field));
  EXPECT_TRUE(run.type(destination.string()));
  EXPECT_TRUE(run.click(merge_page_blank));
  EXPECT_TRUE(run.key("ctrl+r"));
  return destination;
}

// Whatever a save left beside `destination`: its temporary siblings.
std::vector<fs::path> temporary_files(const fs::path& destination) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(destination.parent_path()))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path());
  return found;
}

TEST_F(WindowTest, MergesTwoFilesFromTheWindow) {
  auto run = started("merge");
  ASSERT_FALSE(HasFailure());
  const fs::path destination = start_merge_run(*run, 3);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(desktop::wait_for_file(destination));
  EXPECT_TRUE(fixtures::qpdf_check(destination).ok);
  EXPECT_EQ(fixtures::page_texts(destination).size(), 6u);
  EXPECT_TRUE(temporary_files(destination).empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  run->frame("window_merge_done");
}

TEST_F(WindowTest, CloseButtonAsksWhileARunGoes) {
  auto run = started("close_while_running");
  ASSERT_FALSE(HasFailure());
  // Inputs large enough that the run is still going when the close button is pressed, a moment
  // after Ctrl+R: it takes seconds.
  const fs::path destination = start_merge_run(*run, 20000);
  ASSERT_FALSE(HasFailure());
  set_locale(Language::English);
  ASSERT_TRUE(run->close_button());
  ASSERT_TRUE(run->answer_question(tr("dialog.operation_in_progress"), false));
  EXPECT_TRUE(run->running()) << "No keeps the program and its run";
  ASSERT_TRUE(run->close_button());
  ASSERT_TRUE(run->answer_question(tr("dialog.operation_in_progress"), true));
  EXPECT_EQ(run->wait_exit(), 0) << run->log();
  EXPECT_TRUE(temporary_files(destination).empty()) << "the cancelled save removes its temporary file";
  EXPECT_FALSE(fs::exists(destination));
}

}  // namespace
}  // namespace vintrelsheaf::e2e
