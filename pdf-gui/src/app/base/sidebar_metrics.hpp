#pragma once
// The sidebar's constant sizes (logical pixels) and its colours for one theme. The colours are the
// sidebar's own, not palette entries: the sidebar keeps its look when the palette changes.

#include "toolkit/geometry.hpp"

namespace vintrelsheaf {

struct SidebarMetrics {
  toolkit::Color background;
  toolkit::Color text_color;  // entry labels, entry icons, the chevron
  toolkit::Color entry_background;
  toolkit::Color entry_hovered_background;
  toolkit::Color entry_pressed_background;
  toolkit::Color selected_entry_background;
  toolkit::Color selected_pressed_background;
  toolkit::Color selected_text_color;  // label and icon of the selected entry

  float entry_vertical_padding = 10;  // on every side when collapsed
  float entry_horizontal_padding = 8;
  float entry_radius = 6;
  float icon_size = 24;
  float label_text_size = 13;
  float icon_label_gap = 8;
  float chevron_size = 20;
  float content_vertical_space = 12;  // above and below the sidebar content
  float item_spacing = 4;
  float stack_side_padding = 8;
  float stack_right_inset = 4;
};

// The metrics with the colours of the theme that `dark_theme` selects now.
SidebarMetrics sidebar_metrics();

}  // namespace vintrelsheaf
