/*
 * Holds one constant set of sidebar colours for each theme and returns a copy of the set in force.
 * A caller that keeps the copy across a theme switch keeps the old colours.
 */
#include "app/base/sidebar_metrics.hpp"

#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {
namespace {

using toolkit::Color;

// Sizes are not listed, so they take the defaults of the structure and the layout is the same in
// both themes.
const SidebarMetrics light_sidebar{
    .background = Color::rgb8(243, 243, 243),
    .text_color = Color::rgb8(26, 26, 26),
    .entry_background = Color::transparent(),
    .entry_hovered_background = Color::rgb8(232, 232, 232),
    .entry_pressed_background = Color::rgb8(221, 221, 221),
    .selected_entry_background = Color::rgb8(0, 120, 212),
    .selected_pressed_background = Color::rgb8(0, 108, 190),
    .selected_text_color = Color::white(),
};

// Pressed (46) lies between background (37) and hovered (58), while in the light set pressed is
// the furthest from the background.
const SidebarMetrics dark_sidebar{
    .background = Color::rgb8(37, 37, 38),
    .text_color = Color::rgb8(232, 232, 232),
    .entry_background = Color::transparent(),
    .entry_hovered_background = Color::rgb8(58, 58, 58),
    .entry_pressed_background = Color::rgb8(46, 46, 46),
    .selected_entry_background = Color::rgb8(0, 120, 212),
    .selected_pressed_background = Color::rgb8(0, 108, 190),
    .selected_text_color = Color::white(),
};

}  // namespace

SidebarMetrics sidebar_metrics() { return is_dark_theme() ? dark_sidebar : light_sidebar; }

}  // namespace vintrelsheaf
