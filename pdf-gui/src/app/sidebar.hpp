#pragma once
// The sidebar: a heading, the seven tools (Extract, Split, Mix, Rotate, Merge, Insert, Optimize),
// then About, Settings and Exit at the bottom, under a chevron that collapses it to icons only.
// Its width comes from an estimate of the labels' widths, so it is fixed before layout; its body
// pins About, Settings and Exit to the bottom when the window is high enough for both groups and
// scrolls as one list otherwise.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/base/sidebar_metrics.hpp"
#include "app/base/types.hpp"
#include "app/shell_messages.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

// What the sidebar's entries and its chevron send; app_view hands each on as the window's Message.
using SidebarMessage = std::variant<message::TabSelected, message::ToggleSidebar, message::ShowAbout,
                                    message::ShowSettings, message::ExitRequested>;

namespace sidebar_item {
struct Entry {
  SidebarMessage message;  // sent when pressed
  std::string label;
  toolkit::SvgHandle icon;
  bool selected = false;
};
struct Heading {
  std::string label;
  toolkit::Color colour;
  float text_size = 11;
};
struct Separator {
  toolkit::Color colour;
  float thickness = 2;
};
struct Spacer {};  // where the bottom group begins
}  // namespace sidebar_item

using SidebarItem =
    std::variant<sidebar_item::Entry, sidebar_item::Heading, sidebar_item::Separator, sidebar_item::Spacer>;

// The thirteen items for the page shown, labels translated now.
std::vector<SidebarItem> sidebar_items(Tab current);

// The expanded width of an entry with `label`: the label's estimated width at size 13 plus the
// icon, the gap, the side paddings and 2.
float sidebar_entry_width(const SidebarMetrics& metrics, const std::string& label);

// W, the width of one entry: 44 collapsed; expanded, the widest of the entries' labels, the
// heading's label and the floor that the word "Merge" sets.
float sidebar_width_w(const std::vector<SidebarItem>& items, bool collapsed, const SidebarMetrics& metrics);

// The height a run of items takes in the item stack, the spacing between them included: an entry
// 44, the heading its line and padding (left out when collapsed), a separator its thickness.
float sidebar_items_height(const std::vector<SidebarItem>& items, bool collapsed, float vertical_padding,
                           float icon_size);

// The two groups split at the spacer (which is dropped).
struct SidebarGroups {
  std::vector<SidebarItem> tools;
  std::vector<SidebarItem> pages;
};
SidebarGroups split_sidebar_groups(std::vector<SidebarItem> items);

// Whether a body of height `height` pins the page group at the bottom: it must hold both groups,
// the spacing around the filler between them included.
bool sidebar_pinned(float height, float tools_height, float pages_height, float spacing);

// The element of one item, none for a collapsed heading and for the spacer.
std::optional<toolkit::Element<SidebarMessage>> nav_item_element(const SidebarItem& item, bool collapsed,
                                                                 const SidebarMetrics& metrics, float w);
std::vector<toolkit::Element<SidebarMessage>> nav_elements(const std::vector<SidebarItem>& items, bool collapsed,
                                                           const SidebarMetrics& metrics, float w);

// The whole sidebar for the page shown and the sidebar's form, W + 20 wide, filling the window's
// height.
toolkit::Element<SidebarMessage> sidebar_view(Tab current, bool collapsed);

}  // namespace vintrelsheaf
