// A tool page as a user sees it, for the page view tests: the page drawn offscreen, what it drew,
// a click on one of its texts, and pictures of it in both themes and both languages.
#pragma once

#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/theme_palette.hpp"
#include "main/translations.hpp"
#include "support/draw_log.hpp"
#include "support/screen.hpp"

namespace vintrelsheaf::testing {

// The page area of the window at its default size, right of the expanded sidebar.
inline const toolkit::Size page_area{940, 700};
// Tall enough to show a whole page without scrolling.
inline const toolkit::Size tall_page{940, 1400};

template <class Message>
class PageView {
 public:
  explicit PageView(toolkit::Size size = tall_page) : screen_(size) {}

  // Draws the page and returns what it drew.
  DrawLog show(toolkit::Element<Message> page) {
    screen_.view(std::move(page));
    return record(screen_);
  }
  // Clicks the middle of the first text drawn with `label`: the messages the page sent.
  std::vector<Message> click_text(toolkit::Element<Message> page, const std::string& label) {
    const DrawLog log = show(std::move(page));
    const DrawnText* text = log.text(label);
    EXPECT_TRUE(text) << label;
    if (!text) return {};
    return screen_.click(toolkit::Point{text->position.x + 3, text->position.y + text->size * 0.6f});
  }

 private:
  Screen<Message> screen_;
};

// Pictures of a page in the page area, kept as test-artefacts/<name>.png; `scrolled` shows the
// bottom of the page (the status banner and the run row).
template <class Message>
toolkit::Pixels page_picture(toolkit::Element<Message> page, const std::string& name, bool scrolled) {
  Screen<Message> screen(page_area);
  screen.view(std::move(page));
  if (scrolled) {
    screen.move_to({400, 400});
    screen.wheel(60);
  }
  toolkit::Pixels pixels = screen.picture(name);
  EXPECT_TRUE(pixel_is(pixels, 6, page_area.height - 4, current_palette().page_background)) << name;
  return pixels;
}

// A test run once per theme and language, with both set for its body and restored after it.
class ThemesAndLanguages : public ::testing::TestWithParam<std::tuple<Theme, Language>> {
 protected:
  void SetUp() override {
    set_theme(std::get<0>(GetParam()));
    set_locale(std::get<1>(GetParam()));
  }
  void TearDown() override {
    set_theme(Theme::Light);
    set_locale(Language::English);
  }
  // "_light_en", "_dark_es"...
  std::string suffix() const {
    const auto [theme, language] = GetParam();
    return std::string(theme == Theme::Dark ? "_dark" : "_light") + (language == Language::Spanish ? "_es" : "_en");
  }
};

inline auto every_theme_and_language() {
  return ::testing::Combine(::testing::Values(Theme::Light, Theme::Dark),
                            ::testing::Values(Language::English, Language::Spanish));
}

}  // namespace vintrelsheaf::testing
