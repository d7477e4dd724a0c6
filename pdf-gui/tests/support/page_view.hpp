// A tool page as a user sees it, for the page view tests: the page drawn offscreen, what it drew,
// a click on one of its texts, and pictures of it (the theme-and-language fixture is the one in
// page_scenes.hpp).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "support/draw_log.hpp"
#include "support/page_scenes.hpp"
#include "support/screen.hpp"

namespace vintrelsheaf::testing {

// The page area of the window at its default size, right of the expanded sidebar.
inline const toolkit::Size window_page_area{940, 700};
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

// A tool page's tests: its view drawn for a panel, and clicks on its texts.
template <class Panel, class Message, toolkit::Element<Message> (*View)(const Panel&)>
class ToolPageTest : public ::testing::Test {
 protected:
  DrawLog show(const Panel& panel) { return page_.show(View(panel)); }
  std::vector<Message> click_text(const Panel& panel, const std::string& label) {
    return page_.click_text(View(panel), label);
  }
  PageView<Message> page_;
};

// Pictures of a page in the page area, kept as test-artefacts/<name>.png; `scrolled` shows the
// bottom of the page (the status banner and the run row).
template <class Message>
toolkit::Pixels page_picture(toolkit::Element<Message> page, const std::string& name, bool scrolled) {
  Screen<Message> screen(window_page_area);
  screen.view(std::move(page));
  if (scrolled) {
    screen.move_to({400, 400});
    screen.wheel(60);
  }
  toolkit::Pixels pixels = screen.picture(name);
  EXPECT_TRUE(pixel_is(pixels, 6, window_page_area.height - 4, current_palette().page_background)) << name;
  return pixels;
}

}  // namespace vintrelsheaf::testing
