/*
 * Chooses colours for two kinds of sidebar button and passes them to look_parts, which builds the
 * style. Entries draw on the metrics handed in, while the toggle reads the current palette at each
 * call and so follows a change of theme.
 */
#include "app/base/sidebar_styles.hpp"

#include "app/base/look_parts.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {

using toolkit::ButtonStatus;
using toolkit::ButtonStyle;
using toolkit::Color;

ButtonStyle sidebar_entry_style(const SidebarMetrics& metrics, bool selected, ButtonStatus status) {
  const bool pressed = status == ButtonStatus::Pressed;
  Color background = metrics.entry_background;
  if (selected) {
    background = pressed ? metrics.selected_pressed_background : metrics.selected_entry_background;
  } else if (pressed) {
    background = metrics.entry_pressed_background;
  } else if (status == ButtonStatus::Hovered) {
    background = metrics.entry_hovered_background;
  }
  return look_parts::button(background, selected ? metrics.selected_text_color : metrics.text_color,
                            look_parts::corners(metrics.entry_radius));
}

ButtonStyle sidebar_toggle_style(ButtonStatus status) {
  const ThemePalette& p = current_palette();
  ButtonStyle look = look_parts::button(Color::transparent(), p.body_text, look_parts::corners(4));
  // At most one of these two tests holds; in any other status the background stays transparent.
  if (status == ButtonStatus::Hovered) look.background = p.hover_overlay;
  if (status == ButtonStatus::Pressed) look.background = p.pressed_overlay;
  return look;
}

}  // namespace vintrelsheaf
