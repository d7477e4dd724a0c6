#pragma once
// What every end-to-end test file shares: the fixture that starts a virtual X server for the test
// and the built program on it, the window's known colours, and small helpers to reach a page, make
// input PDFs and look at what a run left behind. A page's own test file (<page>_e2e_test.cpp in
// this folder, picked up by the build) uses these with window_map.hpp; see there how to add a
// page's flow.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "desktop/program_run.hpp"
#include "desktop/x_display.hpp"
#include "e2e/window_layout.hpp"
#include "e2e/window_map.hpp"
#include "fixtures.hpp"

namespace vintrelsheaf::e2e {

// The window's height at its default size.
inline constexpr float window_height = 700;

// Colours of the window (0xRRGGBB): a selected sidebar entry, the page and the sidebar in each
// theme.
inline constexpr std::uint32_t selected_entry = 0x0078D4;
inline constexpr std::uint32_t light_page = 0xF5F5F5;
inline constexpr std::uint32_t dark_page = 0x1E1E1E;
inline constexpr std::uint32_t light_sidebar = 0xF3F3F3;
inline constexpr std::uint32_t dark_sidebar = 0x252526;

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits until the file at `path` holds `line` (the program writes some files in the background).
inline bool file_holds(const std::filesystem::path& path, const std::string& line) {
  return desktop::wait_until([&] { return read_text(path).find(line) != std::string::npos; });
}

// Each test gets its own X server; a test is skipped, saying why, where none can start.
class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new desktop::XServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->started()) GTEST_SKIP() << "no X server can start here: " << server_->why_not();
  }

  // The program started in a fresh folder `name` (under the build's e2e-runs, run_folder), from
  // `settings` (the text of its settings.ini) when given, with `environment` added to its own, its
  // first frame painted. A failed start fails the test: check HasFailure() before going on.
  std::unique_ptr<desktop::ProgramRun> started(
      const std::string& name, const std::optional<std::string>& settings = std::nullopt,
      const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    auto run =
        std::make_unique<desktop::ProgramRun>(*server_, VINTRELSHEAF_PROGRAM, VINTRELSHEAF_E2E_ROOT, name, settings);
    run->add_environment(environment);
    EXPECT_TRUE(run->start()) << run->failure();
    return run;
  }

  // The folder the program started as `name` runs in.
  static std::filesystem::path run_folder(const std::string& name) {
    return std::filesystem::path(VINTRELSHEAF_E2E_ROOT) / name;
  }

  static inline desktop::XServer* server_ = nullptr;
};

// Where the selected look of an entry shows: just inside its left edge, clear of its icon.
inline toolkit::Point entry_probe(Entry e) {
  const toolkit::Point centre = entry_centre(e, window_height);
  return {11, centre.y};
}

// Clicks the sidebar entry of a page and waits until it shows selected.
inline bool open_page(desktop::ProgramRun& run, Entry e) {
  return run.click(entry_centre(e, window_height)) && run.wait_for_pixel(entry_probe(e), selected_entry);
}

// Places on a page found in the shell's view of it (window_layout.hpp), in this process's
// language: a failure naming `what` where the view draws no such thing. The flows' tables hold
// the two files pdf_inputs writes as "first" and "second".
inline const std::vector<std::string> two_files{"first.pdf", "second.pdf"};

// Where the first text that reads `content` is drawn, and the room it was given.
inline std::optional<toolkit::Rectangle> text_of(const WindowLayout& layout, const std::string& content,
                                                 const char* what) {
  const auto found = layout.text(content);
  EXPECT_TRUE(found) << what << " is not drawn";
  return found;
}

// The face (a field's, a button's, a row's box) drawn around that text.
inline std::optional<toolkit::Rectangle> face_of(const WindowLayout& layout, const std::string& content,
                                                 const char* what) {
  const auto label = text_of(layout, content, what);
  if (!label) return std::nullopt;
  const auto face = layout.box_around({label->x + 1, label->y + 3});
  EXPECT_TRUE(face) << what << " has no face";
  return face;
}

// The cell of the table row that shows `row` in the column titled `title`: across it the title's
// header cell, down it the line the row's texts are given.
inline std::optional<toolkit::Rectangle> cell_of(const WindowLayout& layout, const std::string& row,
                                                 const std::string& title) {
  const auto line = text_of(layout, row, "the row");
  const auto header = face_of(layout, title, "the column's title");
  if (!line || !header) return std::nullopt;
  return toolkit::Rectangle{header->x, line->y, header->width, line->height};
}

// The header cell right of the one titled `title`: the first box past its right edge, as high as it
// (the handle between two titles is narrower and the table behind them taller).
inline std::optional<toolkit::Rectangle> header_after(const WindowLayout& layout, const std::string& title) {
  const auto header = face_of(layout, title, "the column's title");
  if (!header) return std::nullopt;
  for (float x = header->right(); x < header->right() + header->height; ++x) {
    const auto next = layout.box_around({x, header->center().y});
    if (next && next->x >= header->right() && next->height == header->height && next->width > header->height)
      return next;
  }
  ADD_FAILURE() << "no title after " << title;
  return std::nullopt;
}

// Inside a field beside its first character (or its placeholder's), where a click puts the cursor.
inline toolkit::Point field_start(const std::optional<toolkit::Rectangle>& field) {
  return field ? toolkit::Point{field->x + 8, field->center().y} : toolkit::Point{};
}
inline toolkit::Point centre_of(const std::optional<toolkit::Rectangle>& box) {
  return box ? box->center() : toolkit::Point{};
}

// Where the menu that a click at `at` opens on `page` (a pick list's, a menu button's) shows
// `option`: the middle of its text.
inline toolkit::Point option_in_menu(const App& page, toolkit::Point at, const std::string& option,
                                     toolkit::Size window = {1100, 700}) {
  return centre_of(text_of(WindowLayout(page, false, window, {at}), option, "the menu's option"));
}

// A blank place on the line of the text `content`: halfway from its end to the edge of the ground
// it is drawn on (the smallest box around it), where a click reaches no control and lets a field go.
inline toolkit::Point blank_beside(const WindowLayout& layout, const std::string& content, const char* what) {
  const auto line = text_of(layout, content, what);
  if (!line) return {};
  const toolkit::Point start{line->x + 1, line->center().y};
  const auto ground = layout.box_around(start);
  EXPECT_TRUE(ground) << what << " is drawn on no ground";
  if (!ground) return {};
  const toolkit::Point blank{(line->right() + ground->right()) / 2, start.y};
  EXPECT_EQ(layout.box_around(blank), ground) << "a control stands beside " << what;
  return blank;
}

// The total line under the table of `page` whose rows hold `total` pages.
inline std::string total_line(Tab page, std::uint32_t total) {
  return tr(page == Tab::Optimize ? "table.total_pages_capital" : "table.total_pages", {{"total", total}});
}

// A blank place beside the total line of `page` with two rows of `pages` pages each, in a window of
// `window` size.
inline toolkit::Point blank_beside_total(Tab page, std::uint32_t pages, toolkit::Size window = {1100, 700}) {
  const WindowLayout layout(table_page(page, two_files, pages), false, window);
  return blank_beside(layout, total_line(page, 2 * pages), "the total line");
}

// A blank part of the second row of a table with two rows, in a window of `window` size: the end
// of its name cell, past a short name, where a table wider than the window still shows it.
inline toolkit::Point second_row(Tab page = Tab::Merge, toolkit::Size window = {1100, 700}) {
  const WindowLayout layout(table_page(page, two_files), false, window);
  const auto cell = cell_of(layout, two_files[1], tr("table.name"));
  return cell ? toolkit::Point{cell->right() - 5, cell->center().y} : toolkit::Point{};
}
inline toolkit::Point merge_second_row(toolkit::Size window = {1100, 700}) { return second_row(Tab::Merge, window); }

// On the Merge page at the default size, at its top: the destination field, the first row's
// page-range field and the destination's Browse button.
inline toolkit::Point merge_destination_field() {
  return field_start(
      face_of(WindowLayout(table_page(Tab::Merge, {})), tr("common.select_destination"), "the destination field"));
}
inline toolkit::Point merge_first_row_pages() {
  return field_start(face_of(WindowLayout(table_page(Tab::Merge, two_files)), tr("table.page_range_placeholder"),
                             "the first row's page-range field"));
}
inline toolkit::Point merge_browse_destination() {
  return centre_of(
      face_of(WindowLayout(table_page(Tab::Merge, two_files)), tr("common.browse"), "the Browse button"));
}

// The Merge page at the default window size, scrolled to its end: its Run button, which shows
// Cancel in the accent colour while a run goes; a point of the button beside its label.
inline toolkit::Point merge_run_button() {
  const auto button =
      face_of(WindowLayout(table_page(Tab::Merge, two_files), true), tr("common.run"), "the Run button");
  return button ? toolkit::Point{button->x + 4, button->center().y} : toolkit::Point{};
}
inline constexpr std::uint32_t running_accent = 0x4A90D9;

// The grounds of the sidebar and of the page as the shell's view lays them out in a window of
// `window` size in `language`, the sidebar collapsed when `collapsed`: where a probe of their
// colours looks, 10 px above the window's bottom, clear of every entry and section.
struct Grounds {
  float sidebar_right = 0;
  float y = 0;
  toolkit::Point page_start;                                             // just inside the page's left edge
  toolkit::Point sidebar_end() const { return {sidebar_right - 4, y}; }  // just inside the sidebar's edge
  toolkit::Point past_sidebar(float by) const { return {sidebar_right + by, y}; }
};
inline Grounds grounds(Language language, bool collapsed = false, toolkit::Size window = {1100, 700}) {
  set_locale(language);
  App app = table_page(Tab::Extract, {});
  app.sidebar_collapsed = collapsed;
  const WindowLayout layout(app, false, window);
  const float y = window.height - 10;
  const auto sidebar = layout.box_around({1, y});
  EXPECT_TRUE(sidebar) << "the sidebar has no ground";
  if (!sidebar) return {};
  const auto page = layout.box_around({sidebar->right() + 1, y});
  EXPECT_TRUE(page) << "the page has no ground";
  if (!page) return {};
  return {sidebar->right(), y, {page->x + 10, y}};
}

// The headers of the Optimize page's lossless and content-removal sections with two rows in a
// window of `window` size, the second where it stands once the first has folded: the middles of
// their titles.
inline std::vector<toolkit::Point> optimize_fold_headers(toolkit::Size window) {
  App page = table_page(Tab::Optimize, two_files);
  const toolkit::Point lossless =
      centre_of(text_of(WindowLayout(page, false, window), tr("optimize.lossless_section"), "the lossless header"));
  page.optimize.show_lossless_section = false;
  const toolkit::Point removal = centre_of(
      text_of(WindowLayout(page, false, window), tr("optimize.content_removal"), "the content-removal header"));
  return {lossless, removal};
}

// Scrolls the page to its end with the mouse wheel.
inline bool scrolled_to_end(desktop::ProgramRun& run) {
  return run.display().move_pointer(run.window(), 600, 400) &&
         desktop::run_command({"xdotool", "click", "--repeat", "10", "--delay", "20", "5"},
                              {{"DISPLAY", run.display().name()}});
}

// Real PDF files of `pages` pages each in `folder`, one per name, each page labelled with its
// file's name.
inline std::vector<std::filesystem::path> pdf_inputs(const std::filesystem::path& folder,
                                                     const std::vector<std::string>& names, int pages) {
  std::vector<std::filesystem::path> paths;
  for (const std::string& name : names) {
    fixtures::DocSpec spec;
    spec.pages = pages;
    spec.label = name;
    paths.push_back(fixtures::write_file(folder / (name + ".pdf"), fixtures::make_pdf(spec)));
  }
  return paths;
}

// Whether two colours (0xRRGGBB) lie within `tolerance` of each other in every channel.
inline bool near_colour(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

// The box from the first to the last column and row of `pixels` that hold a pixel within
// `tolerance` of `rgb`, if any does.
inline std::optional<toolkit::Rectangle> colour_box(const toolkit::Pixels& pixels, std::uint32_t rgb, int tolerance) {
  float left = float(pixels.width), top = float(pixels.height), right = -1, bottom = -1;
  for (std::uint32_t y = 0; y < pixels.height; ++y)
    for (std::uint32_t x = 0; x < pixels.width; ++x) {
      if (!near_colour(desktop::rgb_at(pixels, {float(x), float(y)}), rgb, tolerance)) continue;
      left = std::min(left, float(x));
      right = std::max(right, float(x));
      top = std::min(top, float(y));
      bottom = std::max(bottom, float(y));
    }
  if (right < 0) return std::nullopt;
  return toolkit::Rectangle{left, top, right - left, bottom - top};
}

// Whether `pixels` show a status line whose background is `background` (0xRRGGBB): a stretch of
// that colour across a whole row of its padding, above or below its text, where no text reaches.
// The line's place and height are not looked at: a done line names the output's folder and wraps
// as long as the clone's path makes it, and only the status line has that colour.
inline bool shows_status_line(const toolkit::Pixels& pixels, std::uint32_t background) {
  constexpr int tolerance = 2;
  constexpr std::uint32_t stretch = 40;
  for (std::uint32_t y = 0; y < pixels.height; ++y) {
    std::uint32_t run = 0;
    for (std::uint32_t x = 0; x < pixels.width; ++x) {
      run = near_colour(desktop::rgb_at(pixels, {float(x), float(y)}), background, tolerance) ? run + 1 : 0;
      if (run >= stretch) return true;
    }
  }
  return false;
}

// Waits until the window shows a status line with the background `background`.
inline bool wait_for_status_line(desktop::ProgramRun& run, std::uint32_t background) {
  return desktop::wait_until([&] {
    const auto pixels = run.frame();
    return pixels && shows_status_line(*pixels, background);
  });
}

// Whatever a save left in `folder`: its temporary files.
inline std::vector<std::filesystem::path> temporary_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") found.push_back(entry.path());
  return found;
}

}  // namespace vintrelsheaf::e2e
