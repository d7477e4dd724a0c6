/*
 * Builds button looks from the current palette. The two framed or filled kinds start from their
 * resting look and then replace only the colours that the status changes, while the other two
 * ignore the status altogether.
 */
#include "app/base/button_styles.hpp"

#include "app/base/look_parts.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {

using look_parts::border;
using look_parts::button;
using toolkit::ButtonStatus;
using toolkit::ButtonStyle;

ButtonStyle primary_button_style(ButtonStatus status) {
  const ThemePalette& p = current_palette();
  ButtonStyle look = button(p.accent, p.on_accent, look_parts::corners(4));
  // Active keeps the look built above. There is no default branch, so a status added later would
  // also keep the resting look until it gets a case.
  switch (status) {
    case ButtonStatus::Hovered: look.background = accent_hover(p); break;
    case ButtonStatus::Pressed: look.background = accent_pressed(p); break;
    // Only the face changes; the text keeps the `on_accent` colour set above.
    case ButtonStatus::Disabled: look.background = p.muted_text; break;
    case ButtonStatus::Active: break;
  }
  return look;
}

ButtonStyle secondary_button_style(ButtonStatus status) {
  const ThemePalette& p = current_palette();
  ButtonStyle look = button(p.surface, p.body_text, border(p.border_color, 4));
  switch (status) {
    case ButtonStatus::Hovered: look.background = p.hover_surface; break;
    case ButtonStatus::Pressed: look.background = p.pressed_surface; break;
    case ButtonStatus::Disabled:
      look.background = p.muted_surface;
      look.text_color = p.muted_text;
      break;
    case ButtonStatus::Active: break;
  }
  return look;
}

ButtonStyle text_button_style(ButtonStatus) { return button(std::nullopt, current_palette().body_text); }

ButtonStyle help_badge_style(ButtonStatus) {
  const ThemePalette& p = current_palette();
  // One colour serves both mark and ring, so the two cannot drift apart.
  return button(p.surface, p.strong_border, border(p.strong_border, 999));
}

}  // namespace vintrelsheaf
