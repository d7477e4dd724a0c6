/*
 * These tests check the sidebar's colours in two steps: sidebar_metrics picks them from the global
 * theme flag, and sidebar_entry_style then chooses among them by selection and button status.
 * Values are compared through their text form. The second step is tested with made-up colours, so
 * it does not depend on the theme.
 */
#include "app/base/sidebar_styles.hpp"

#include <gtest/gtest.h>

#include <string_view>

#include "app/base/theme_palette.hpp"
#include "look_text.hpp"

namespace vintrelsheaf {
namespace {

using look_text::text;
using toolkit::ButtonStatus;
using toolkit::Color;

class SidebarStyleTest : public ::testing::Test {
 protected:
  // The theme flag is global to the process, so it goes back to 0, the light theme, or a later
  // test would start dark.
  void TearDown() override { dark_theme.store(0); }
};

TEST_F(SidebarStyleTest, MetricsTakeTheColoursOfTheTheme) {
  struct Case {
    std::uint8_t flag;
    Color background, text_colour, hovered, pressed;
  };
  const Case cases[] = {
      {0, Color::rgb8(243, 243, 243), Color::rgb8(26, 26, 26), Color::rgb8(232, 232, 232),
       Color::rgb8(221, 221, 221)},
      {1, Color::rgb8(37, 37, 38), Color::rgb8(232, 232, 232), Color::rgb8(58, 58, 58), Color::rgb8(46, 46, 46)},
  };
  // The metrics are fetched again after each change of the flag, because they are a snapshot of
  // the colours at the time of the call.
  for (const auto& c : cases) {
    dark_theme.store(c.flag);
    const SidebarMetrics m = sidebar_metrics();
    EXPECT_EQ(text(m.background), text(c.background)) << int(c.flag);
    EXPECT_EQ(text(m.text_color), text(c.text_colour)) << int(c.flag);
    EXPECT_EQ(text(m.entry_background), text(Color::transparent())) << int(c.flag);
    EXPECT_EQ(text(m.entry_hovered_background), text(c.hovered)) << int(c.flag);
    EXPECT_EQ(text(m.entry_pressed_background), text(c.pressed)) << int(c.flag);
    // The selected entry is the same blue in both themes, with a white label.
    EXPECT_EQ(text(m.selected_entry_background), text(Color::rgb8(0, 120, 212))) << int(c.flag);
    EXPECT_EQ(text(m.selected_pressed_background), text(Color::rgb8(0, 108, 190))) << int(c.flag);
    EXPECT_EQ(text(m.selected_text_color), text(Color::white())) << int(c.flag);
    EXPECT_EQ(m.entry_radius, 6.f);
  }
}

TEST_F(SidebarStyleTest, EntryBackgroundAndLabelBySelectionAndStatus) {
  SidebarMetrics m = sidebar_metrics();
  // Distinct colours for every field, so that each case shows which one it took.
  m.entry_background = Color::rgb8(1, 1, 1);
  // Several real colours coincide or are nearly alike, for instance the normal text and hover
  // shades across themes, so a wrong choice could pass unnoticed with them.
  m.entry_hovered_background = Color::rgb8(2, 2, 2);
  m.entry_pressed_background = Color::rgb8(3, 3, 3);
  m.selected_entry_background = Color::rgb8(4, 4, 4);
  m.selected_pressed_background = Color::rgb8(5, 5, 5);
  m.text_color = Color::rgb8(6, 6, 6);
  m.selected_text_color = Color::rgb8(7, 7, 7);
  m.entry_radius = 6;
  struct Case {
    bool selected;
    ButtonStatus status;
    Color background;
    Color label;
  };
  // A disabled entry looks like an active one. Hovering changes only an unselected entry, while
  // pressing changes both kinds. The label colour depends on selection alone: a selected, hovered
  // entry takes background 4 and label 7.
  const Case cases[] = {
      {false, ButtonStatus::Active, m.entry_background, m.text_color},
      {false, ButtonStatus::Hovered, m.entry_hovered_background, m.text_color},
      {false, ButtonStatus::Pressed, m.entry_pressed_background, m.text_color},
      {false, ButtonStatus::Disabled, m.entry_background, m.text_color},
      {true, ButtonStatus::Active, m.selected_entry_background, m.selected_text_color},
      {true, ButtonStatus::Hovered, m.selected_entry_background, m.selected_text_color},
      {true, ButtonStatus::Pressed, m.selected_pressed_background, m.selected_text_color},
      {true, ButtonStatus::Disabled, m.selected_entry_background, m.selected_text_color},
  };
  for (const auto& c : cases) {
    toolkit::ButtonStyle expected;
    expected.background = c.background;
    expected.text_color = c.label;
    // The border is invisible and has no width, but it still carries the radius of 6 that rounds
    // the background.
    expected.border = {Color::transparent(), 0, toolkit::Radius(6)};
    expected.snap = true;
    EXPECT_EQ(text(sidebar_entry_style(m, c.selected, c.status)), text(expected))
        << "selected " << c.selected << " status " << int(c.status);
  }
}

}  // namespace
}  // namespace vintrelsheaf
