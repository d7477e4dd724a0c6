/*
 * These tests cover the sidebar from its item list to the drawn window. The list is built for the
 * current tab, split into tools and pages, and measured; the measured heights decide whether the
 * pages are pinned to the bottom or scroll along with the tools. Later tests render the whole
 * application view and compare recorded drawing positions, texts and pixels with those
 * measurements.
 */
#include "app/sidebar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/view.hpp"
#include "support/draw_log.hpp"
#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;
namespace item = sidebar_item;
using SidebarTest = ShellTest;

constexpr float tolerance = 0.01f;

// Only an Entry has an icon; std::get throws for any other kind of item, so the caller must pass
// an entry.
std::uint64_t icon_id(const SidebarItem& i) { return std::get<item::Entry>(i).icon.id(); }

TEST_F(SidebarTest, ItemsListTheToolsThenThePagesWithTheShownOneSelected) {
  // The fixed positions used below are: 0 the heading, 1 to 7 the tools, 8 the spacer, 9 About, 10
  // Settings, 11 the separator and 12 Exit. Adding a tool shifts everything after it.
  const auto items = sidebar_items(Tab::Settings);
  ASSERT_EQ(items.size(), 13u);
  EXPECT_EQ(std::get<item::Heading>(items[0]).label, "Tools");
  const std::vector<std::string> labels{"Extract", "Split", "Mix", "Rotate", "Merge", "Insert", "Optimize"};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const auto& e = std::get<item::Entry>(items[i + 1]);
    EXPECT_EQ(e.label, labels[i]);
    EXPECT_FALSE(e.selected);
  }
  EXPECT_TRUE(std::holds_alternative<item::Spacer>(items[8]));
  EXPECT_FALSE(std::get<item::Entry>(items[9]).selected);  // About
  EXPECT_TRUE(std::get<item::Entry>(items[10]).selected);  // Settings
  EXPECT_TRUE(std::holds_alternative<item::Separator>(items[11]));
  const auto& exit = std::get<item::Entry>(items[12]);
  EXPECT_TRUE(std::holds_alternative<message::ExitRequested>(exit.message));
  // Exit never shows selected; the entry of the shown tool does.
  for (Tab t : {Tab::Merge, Tab::About}) EXPECT_FALSE(std::get<item::Entry>(sidebar_items(t)[12]).selected);
  // Merge is the fifth tool, and the heading before the tools puts it at index 5.
  EXPECT_TRUE(std::get<item::Entry>(sidebar_items(Tab::Merge)[5]).selected);
  EXPECT_TRUE(std::get<item::Entry>(sidebar_items(Tab::About)[9]).selected);
}

TEST_F(SidebarTest, TheWidthFollowsTheWidestLabelInEachLanguage) {
  const SidebarMetrics m = sidebar_metrics();
  EXPECT_NEAR(sidebar_width_w(sidebar_items(Tab::Extract), false, m), 114.48f, tolerance);
  EXPECT_NEAR(sidebar_width_w(sidebar_items(Tab::Extract), true, m), 44.f, tolerance);
  set_locale(Language::Spanish);
  EXPECT_NEAR(sidebar_width_w(sidebar_items(Tab::Extract), false, m), 154.78f, tolerance);  // Configuración
  const std::vector<SidebarItem> short_labels{
      item::Entry{message::ShowAbout{}, "A", std::get<item::Entry>(sidebar_items(Tab::About)[9]).icon}};
  EXPECT_NEAR(sidebar_width_w(short_labels, false, m), 90.3f, tolerance);
  const std::vector<SidebarItem> wide_heading{item::Heading{std::string(20, 'H'), {}, 11}};
  // A heading can set the width too: 20 letters at size 11 and 0.62 of the size each give 136.4,
  // and 16 more makes 152.4.
  EXPECT_NEAR(sidebar_width_w(wide_heading, false, m), 20 * 11 * 0.62f + 16, tolerance);
}

TEST_F(SidebarTest, GroupHeightsCountTheSpacingAndTheHeadingsLine) {
  const SidebarMetrics m = sidebar_metrics();
  const SidebarGroups groups = split_sidebar_groups(sidebar_items(Tab::Extract));
  ASSERT_EQ(groups.tools.size(), 8u);
  ASSERT_EQ(groups.pages.size(), 4u);
  // An entry is 44 high, its 24 px icon plus 10 above and below. Expanded tools take 22.3 + 308 +
  // 28 = 358.3. Collapsed, the heading and its gap drop out, leaving 308 + 24 = 332.
  const float heading = toolkit::LineHeight{}.to_pixels(11) + 8;  // 22.3: text line and padding
  EXPECT_NEAR(sidebar_items_height(groups.tools, false, 10, 24), heading + 7 * 44 + 7 * 4, tolerance);
  EXPECT_NEAR(sidebar_items_height(groups.tools, true, 10, 24), 332.f, tolerance);
  EXPECT_NEAR(sidebar_items_height(groups.pages, false, 10, 24), 146.f, tolerance);
  EXPECT_NEAR(sidebar_items_height(groups.pages, true, 10, 24), 146.f, tolerance);
  // The filler stands between two gaps of the stack's spacing.
  EXPECT_FALSE(sidebar_pinned(332 + 146 + 8, 332, 146, m.item_spacing));
  // Pinning needs strictly more than both groups and two gaps of 4: 486 is not enough, 486.5 is.
  EXPECT_TRUE(sidebar_pinned(332 + 146 + 8.5f, 332, 146, m.item_spacing));
}

// From the minimum window height up, the pinned form never runs past the bottom: either About,
// Settings and Exit are pinned with Exit ending 12 px above the window's bottom and room left
// between the groups, or the whole list follows the tools and scrolls.
TEST_F(SidebarTest, ThePinnedFormNeverOverflowsTheWindow) {
  const SidebarMetrics m = sidebar_metrics();
  for (bool collapsed : {false, true}) {
    App app = booted();
    app.sidebar_collapsed = collapsed;
    const SidebarGroups groups = split_sidebar_groups(sidebar_items(app.current));
    const float tools = sidebar_items_height(groups.tools, collapsed, 10, 24);
    const float pages = sidebar_items_height(groups.pages, collapsed, 10, 24);
    const float body_top = 12 + 28;
    // Both bottoms are those of the Exit icon and not of its entry, hence the 10 px of padding
    // taken off. Collapsed, this is 40 + 332 + 4 + 146 - 10 = 512.
    const float scrolling_bottom = body_top + tools + m.item_spacing + pages - 10;
    const std::uint64_t exit_icon = icon_id(sidebar_items(app.current)[12]);
    bool seen_pinned = false;
    bool seen_scrolling = false;
    // Steps of one half are exact in binary floating point, so the heights do not drift.
    for (float height = 500; height <= 720; height += 0.5f) {
      SCOPED_TRACE(std::to_string(height) + (collapsed ? " collapsed" : " expanded"));
      testing::Screen<Message> screen({1100, height});
      screen.view(app_view(app));
      const testing::DrawLog log = testing::record(screen);
      const testing::DrawnSvg* exit = nullptr;
      for (const auto& s : log.svgs)
        if (s.id == exit_icon) exit = &s;
      if (!exit) {  // below the scrolling list's visible part
        seen_scrolling = true;
        EXPECT_GT(scrolling_bottom, height - 12);
        continue;
      }
      const float bottom = exit->bounds.y + exit->bounds.height;
      const float pinned_bottom = height - 12 - 10;
      // Where the two positions coincide, the icon counts as part of the scrolling list, so only a
      // real gap is taken as pinned.
      if (std::abs(bottom - pinned_bottom) < tolerance && bottom > scrolling_bottom + tolerance) {
        seen_pinned = true;
        // The filler adds one gap of the spacing to the list's own.
        EXPECT_GE(pinned_bottom, scrolling_bottom + m.item_spacing - tolerance) << "room for the filler";
      } else {
        seen_scrolling = true;
        EXPECT_NEAR(bottom, scrolling_bottom, tolerance) << "neither pinned nor one list";
      }
      if (height >= 700) {
        EXPECT_NEAR(bottom, pinned_bottom, tolerance) << "pinned at the default height";
      }
    }
    // Without these two checks the loop could pass having met only one of the forms.
    EXPECT_TRUE(seen_pinned);
    EXPECT_TRUE(seen_scrolling);
  }
}

TEST_F(SidebarTest, TheHeadingIsUpperCasedAndHiddenWhenCollapsed) {
  App app = booted();
  set_locale(Language::Spanish);
  testing::Screen<Message> screen({1100, 700});
  screen.view(app_view(app));
  EXPECT_TRUE(testing::record(screen).text("HERRAMIENTAS"));
  app.sidebar_collapsed = true;
  // The view is built again because the screen shows the state of the app at the time of the call.
  screen.view(app_view(app));
  const testing::DrawLog collapsed = testing::record(screen);
  EXPECT_FALSE(collapsed.text("HERRAMIENTAS"));
  EXPECT_FALSE(collapsed.text("Dividir")) << "icons only";
  const toolkit::Pixels pixels = screen.picture("sidebar_collapsed_light_es");
  // The two points lie either side of the collapsed sidebar's right edge, so together they fix it
  // to within two pixels.
  EXPECT_TRUE(testing::pixel_is(pixels, 63, 350, sidebar_metrics().background));
  EXPECT_TRUE(testing::pixel_is(pixels, 65, 350, current_palette().page_background));
}

}  // namespace
}  // namespace vintrelsheaf
