/*
 * Builds container looks and the progress bar's look by passing colours of the current palette to
 * the shared builders. The palette is fetched anew in each function and nothing is cached, so a
 * look obtained before a theme switch keeps its old colours until it is requested again.
 */
#include "app/base/box_styles.hpp"

#include "app/base/look_parts.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {
namespace {

using look_parts::border;
using look_parts::box;
using toolkit::Color;
using toolkit::ContainerStyle;

// A status box: tinted background with a 1 px border of radius 4.
ContainerStyle banner(Color background, Color outline) { return box(background, border(outline, 4)); }

}  // namespace

ContainerStyle page_background_style() { return box(current_palette().page_background); }

ContainerStyle section_style() {
  const ThemePalette& p = current_palette();
  return box(p.muted_surface, border(p.border_color, 6));
}

ContainerStyle card_style() {
  const ThemePalette& p = current_palette();
  return box(p.surface, border(p.border_color, 4), look_parts::drop_shadow(p.shadow_color));
}

ContainerStyle bordered_box_style() {
  const ThemePalette& p = current_palette();
  return box(p.surface, border(p.border_color, 4));
}

ContainerStyle outlined_container_style() {
  const ThemePalette& p = current_palette();
  // Radius 0 still leaves the builder's default 1 px line; only the rounding goes.
  return box(p.surface, border(p.border_color, 0));
}

// The border colour is used as the fill here, because the box itself is the line. An outline would
// add its own width to it.
ContainerStyle table_rule_style() { return box(current_palette().border_color); }

ContainerStyle table_header_style() { return box(current_palette().header_background); }

ContainerStyle selected_row_style() { return box(selected_row_color(current_palette())); }

ContainerStyle striped_row_style() { return box(current_palette().alternate_row); }

// An absent fill differs from a coloured one: whatever lies behind the row shows through.
ContainerStyle plain_container_style() { return box(std::nullopt); }

// The arguments after the colour are radius 4, then width 2; swapping them would still compile.
ContainerStyle drop_target_style() { return box(std::nullopt, border(current_palette().accent, 4, 2)); }

ContainerStyle info_banner_style() {
  const ThemePalette& p = current_palette();
  return banner(p.info_background, p.accent);
}

ContainerStyle success_banner_style() {
  const ThemePalette& p = current_palette();
  return banner(p.success_background, p.success_color);
}

ContainerStyle error_banner_style() {
  const ThemePalette& p = current_palette();
  return banner(p.error_background, p.error_color);
}

toolkit::ProgressBarStyle progress_bar_style() {
  const ThemePalette& p = current_palette();
  return {p.muted_surface, p.accent, look_parts::corners(4)};
}

}  // namespace vintrelsheaf
