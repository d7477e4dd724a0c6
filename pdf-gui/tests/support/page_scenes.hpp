// What the tool-page pictures share: the size of the page area they are drawn in, the theme and
// language each picture is made in, the run states a page shows, and finding a drawn text.
#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "app/base/theme_palette.hpp"
#include "main/translation/translations.hpp"
#include "support/draw_log.hpp"
#include "widgets/run_state.hpp"

namespace vintrelsheaf::testing {

// As wide as the page area of the window at its default size, tall enough to show a whole page.
inline const toolkit::Size page_area{940, 900};

// A test run once per theme and language, with both set for its body and restored after it.
class PagePictures : public ::testing::TestWithParam<std::tuple<Theme, Language>> {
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

// "light_en" ... "dark_es": the name of a picture suite's instance.
inline std::string theme_and_language_name(const ::testing::TestParamInfo<std::tuple<Theme, Language>>& info) {
  const auto [theme, language] = info.param;
  return std::string(theme == Theme::Dark ? "dark" : "light") + (language == Language::Spanish ? "_es" : "_en");
}

// Every theme with every language, for INSTANTIATE_TEST_SUITE_P.
inline auto themes_and_languages() {
  return ::testing::Combine(::testing::Values(Theme::Light, Theme::Dark),
                            ::testing::Values(Language::English, Language::Spanish));
}

// A run under way with its progress line and the bar at 40 %.
inline void show_running(RunState& run, std::string line) {
  start_run(run);
  run.status_text = std::move(line);
  run.progress_value = 0.4f;
}

// A run that ended with `line` as its result (an error when `is_error`), its operation over.
inline void show_ended(RunState& run, std::string line, bool is_error) {
  start_run(run);
  pdf_core::RunFlag job_end = run.run_flag;
  pdf_core::clear_run_flag(std::move(job_end));
  if (is_error) {
    end_run_with_error(run, std::move(line));
  } else {
    end_run_with_result(run, std::move(line));
  }
}

// The middle of the first drawn text with this content; the test fails when there is none.
inline toolkit::Point centre_of(const DrawLog& log, const std::string& content) {
  const DrawnText* text = log.text(content);
  EXPECT_NE(text, nullptr) << "no text \"" << content << "\" is drawn";
  if (!text) return {};
  return {text->position.x + 4, text->position.y + text->size * 0.6f};
}

// The boxes a page draws straight inside its 12-px padding in the section colour (its input box and
// its collapsible sections), top to bottom.
inline std::vector<DrawnQuad> section_boxes(const DrawLog& log) {
  std::vector<DrawnQuad> boxes;
  for (const DrawnQuad& quad : log.quads)
    if (quad.bounds.x == 12 && near(quad.background, current_palette().muted_surface)) boxes.push_back(quad);
  return boxes;
}

// The sections stand 12 px in from the page's edges and 12 px apart, each 1 px framed.
inline void expect_section_frame(const DrawLog& log, std::size_t count) {
  const std::vector<DrawnQuad> boxes = section_boxes(log);
  ASSERT_EQ(boxes.size(), count);
  EXPECT_EQ(boxes.front().bounds.y, 12);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i].border.width, 1) << i;
    EXPECT_TRUE(near(boxes[i].border.color, current_palette().border_color)) << i;
    if (i > 0) {
      EXPECT_EQ(boxes[i].bounds.y - (boxes[i - 1].bounds.y + boxes[i - 1].bounds.height), 12) << i;
    }
  }
}

// The smallest box drawn around the middle of a text (the field or button that holds it); the
// test fails when none is.
inline DrawnQuad box_around(const DrawLog& log, const std::string& content, bool framed = false) {
  const toolkit::Point middle = centre_of(log, content);
  const DrawnQuad* best = nullptr;
  for (const DrawnQuad& quad : log.quads) {
    if (!quad.bounds.contains(middle) || (framed && quad.border.width <= 0)) continue;
    if (!best || quad.bounds.width * quad.bounds.height < best->bounds.width * best->bounds.height) best = &quad;
  }
  EXPECT_NE(best, nullptr) << "no box around \"" << content << "\"";
  return best ? *best : DrawnQuad{};
}

// While files are dragged over the window a field's box is framed in the accent colour, 2 px wide,
// and nothing drawn inside it hides the frame.
inline void expect_drop_frame(const toolkit::Pixels& pixels, const DrawnQuad& box) {
  EXPECT_EQ(box.border.width, 2);
  EXPECT_TRUE(pixel_is(pixels, box.bounds.x + 1, box.bounds.center().y, current_palette().accent));
  EXPECT_TRUE(pixel_is(pixels, box.bounds.right() - 1, box.bounds.center().y, current_palette().accent));
}

// The run button stands 12 px under what is last above it: the last section, or the status line.
inline void expect_run_row_gap(const DrawLog& log, float above_bottom) {
  const DrawnQuad run = box_around(log, tr("common.run"));
  EXPECT_EQ(run.bounds.y - above_bottom, 12);
}

}  // namespace vintrelsheaf::testing
