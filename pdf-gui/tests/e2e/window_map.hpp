#pragma once
// Where the sidebar's entries and toggle are in the program's window, worked out from the
// sidebar's own metrics, so that clicks land where a person would click.
//
// Adding a page's flow: write pdf-gui/tests/e2e/<page>_e2e_test.cpp (the build picks it up) with
// `using <Page>WindowTest = WindowTest;` from window_test.hpp and TEST_F(<Page>WindowTest, ...).
// `started("<name>")` runs the program in build/e2e-runs/<name> (pass a settings.ini text to
// start from it); `open_page(*run, Entry::<Page>)` shows the page; `pdf_inputs` writes input
// files into `run->folder()`; ProgramRun's `key("ctrl+o")`, `answer_file_dialog(title, paths)`,
// `click`, `type` and `key("ctrl+r")` drive it; `desktop::wait_for_file` waits for an output, and
// fixtures::qpdf_check / page_texts check it, and `wait_for_status_line` its done line. Wait on
// pixels (`wait_for_pixel`, `wait_for_change`) or files, never on time, and never probe where a
// text may run (a text that holds a path is as long as the clone's folder makes it); a flow that
// needs a run still going holds it with desktop::SaveHold. Find the page's own places (its fields,
// rows, cells, buttons and list options) in the shell's view of the page at the window's size and
// in the look's language (window_test.hpp: face_of, cell_of, option_in_menu, blank_beside over a
// WindowLayout), never as numbers worked out by hand. `frame("window_<page>_<look>")`
// keeps a picture in build/test-artefacts. The tests run one at a time, each on its own X server,
// so keep each flow to a few seconds.

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/base/sidebar_metrics.hpp"
#include "app/base/types.hpp"
#include "app/sidebar.hpp"
#include "desktop/program_run.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/text.hpp"

namespace vintrelsheaf::e2e {

// The sidebar's entries in the order it shows them.
enum class Entry : std::uint8_t { Extract, Split, Mix, Rotate, Merge, Insert, Optimize, About, Settings, Exit };

inline constexpr std::array<Entry, 9> page_entries{Entry::Extract,  Entry::Split, Entry::Mix,
                                                   Entry::Rotate,   Entry::Merge, Entry::Insert,
                                                   Entry::Optimize, Entry::About, Entry::Settings};

inline std::string entry_name(Entry e) {
  constexpr std::array<const char*, 10> names{"extract", "split",    "mix",   "rotate",   "merge",
                                              "insert",  "optimize", "about", "settings", "exit"};
  return names[static_cast<std::size_t>(e)];
}

// The sidebar's width, its labels measured in `language`.
inline float sidebar_width(Language language, bool collapsed = false) {
  set_locale(language);
  const SidebarMetrics metrics = sidebar_metrics();
  const float w = sidebar_width_w(sidebar_items(Tab::Extract), collapsed, metrics);
  return w + 2 * metrics.stack_side_padding + metrics.stack_right_inset;
}

// The centre of an entry in a window `height` high, with the page group pinned at the bottom (any
// height from the default one up).
inline toolkit::Point entry_centre(Entry e, float height, bool collapsed = false) {
  const SidebarMetrics m = sidebar_metrics();
  const float entry = 2 * m.entry_vertical_padding + m.icon_size;
  const float top_bar = m.chevron_size + 2 * 2 + 4;  // the toggle and the bar's bottom padding
  const float body_top = m.content_vertical_space + top_bar;
  const float body_bottom = height - m.content_vertical_space;
  const float heading = collapsed ? 0 : toolkit::LineHeight{}.to_pixels(11) + 8 + m.item_spacing;
  const float x = m.stack_side_padding + (collapsed ? entry : 60) / 2;
  const auto index = static_cast<int>(e);
  if (index <= static_cast<int>(Entry::Optimize))
    return {x, body_top + heading + static_cast<float>(index) * (entry + m.item_spacing) + entry / 2};
  const float exit_centre = body_bottom - entry / 2;
  if (e == Entry::Exit) return {x, exit_centre};
  const float settings_centre = exit_centre - entry / 2 - m.item_spacing - 2 - m.item_spacing - entry / 2;
  if (e == Entry::Settings) return {x, settings_centre};
  return {x, settings_centre - entry - m.item_spacing};
}

// The chevron that collapses and expands the sidebar.
inline toolkit::Point toggle_centre(Language language, bool collapsed = false) {
  const SidebarMetrics m = sidebar_metrics();
  const float width = sidebar_width(language, collapsed);
  return {width - 8 - 18, m.content_vertical_space + 12};
}

}  // namespace vintrelsheaf::e2e
