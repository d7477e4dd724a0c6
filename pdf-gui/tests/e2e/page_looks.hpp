#pragma once
// The four looks a page's flow runs in (light and dark, English and Spanish), the settings file
// that starts the program on a page in one of them, the window's colours of that look, and the
// steps every file-table page's flow begins with.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "app/base/theme_palette.hpp"
#include "app/base/types.hpp"
#include "desktop/program_run.hpp"
#include "main/translation/translations.hpp"
#include "toolkit/geometry.hpp"

namespace vintrelsheaf::e2e {

struct PageLook {
  std::string name;  // "light_en", kept in the pictures' names
  Theme theme = Theme::Light;
  Language language = Language::English;
};

inline const PageLook page_looks[] = {{"light_en", Theme::Light, Language::English},
                                      {"dark_en", Theme::Dark, Language::English},
                                      {"light_es", Theme::Light, Language::Spanish},
                                      {"dark_es", Theme::Dark, Language::Spanish}};

// Shown as its name in the test list.
inline void PrintTo(const PageLook& look, std::ostream* out) { *out << look.name; }

inline std::string look_name(const ::testing::TestParamInfo<PageLook>& info) { return info.param.name; }

// The settings file that starts the program on `startup_tool` in `look`.
inline std::string look_settings(const PageLook& look, const std::string& startup_tool) {
  return "[appearance]\nstartup_tool=" + startup_tool + "\ntheme=" + (look.theme == Theme::Dark ? "Dark" : "Light") +
         "\nlanguage=" + (look.language == Language::Spanish ? "es" : "en") + "\n";
}

// This process's texts and palette set to `look`, as the program shows them.
inline void use_look(const PageLook& look) {
  set_locale(look.language);
  set_theme(look.theme);
}

// A palette colour as 0xRRGGBB.
inline std::uint32_t rgb_of(toolkit::Color c) {
  const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
  return byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Resizes the window and waits until it has that size.
inline bool resized(desktop::ProgramRun& run, int width, int height) {
  return run.resize(width, height) && desktop::wait_until([&] {
           const auto g = run.display().geometry(run.window());
           return g && g->width == width && g->height == height;
         });
}

// Adds `inputs` through Ctrl+O and the real file dialog (its title in this process's language);
// true once the table shows their second row: its stripe at `second_row_blank`, a place in that
// row clear of its texts.
inline bool added_through_dialog(desktop::ProgramRun& run, const std::vector<std::filesystem::path>& inputs,
                                 toolkit::Point second_row_blank) {
  return run.key("ctrl+o") && run.answer_file_dialog(tr("dialog.select_pdf_files"), inputs) &&
         run.wait_for_pixel(second_row_blank, rgb_of(current_palette().alternate_row), 2);
}

}  // namespace vintrelsheaf::e2e
