/*
 * Builds check box and radio button looks from the current palette. Both functions first fill in
 * the look of an unchosen, idle control, then overwrite the parts that depend on the status.
 * Whatever a branch leaves alone therefore keeps its idle value.
 */
#include "app/base/choice_styles.hpp"

#include "app/base/look_parts.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {

using toolkit::CheckboxStatus;
using toolkit::RadioStatus;

toolkit::CheckboxStyle checkbox_style(CheckboxStatus status) {
  const ThemePalette& p = current_palette();
  toolkit::CheckboxStyle look;
  look.background = p.surface;
  look.icon_color = p.on_accent;
  look.border = look_parts::border(p.border_color, 2);
  look.text_color = p.body_text;
  const bool checked = status.is_checked;
  switch (status.kind) {
    case CheckboxStatus::Kind::Active:
      if (checked) {
        look.background = p.accent;
        look.border.color = p.accent;
      }
      break;
    case CheckboxStatus::Kind::Hovered:
      look.background = checked ? accent_hover(p) : p.hover_surface;
      // Unchecked boxes keep the neutral border while hovered, so only their fill reacts to the
      // pointer.
      if (checked) look.border.color = p.accent;
      break;
    case CheckboxStatus::Kind::Disabled:
      look.background = checked ? p.muted_text : p.muted_surface;
      // Set for checked and unchecked boxes alike, which leaves the fill and the mark to tell them
      // apart.
      look.border.color = p.strong_border;
      look.text_color = p.muted_text;
      break;
  }
  return look;
}

toolkit::RadioStyle radio_style(RadioStatus status) {
  const ThemePalette& p = current_palette();
  toolkit::RadioStyle look;
  look.background = p.surface;
  look.dot_color = p.accent;
  look.border_width = 1;
  look.border_color = p.border_color;
  look.text_color = p.body_text;
  const bool hovered = status.kind == RadioStatus::Kind::Hovered;
  // Selection is tested before hovering so that a selected, hovered circle gets the darker accent
  // and not the plain hovered surface.
  if (status.is_selected) {
    look.background = hovered ? accent_hover(p) : p.accent;
    look.border_color = p.accent;
  } else if (hovered) {
    look.background = p.hover_surface;
  }
  return look;
}

}  // namespace vintrelsheaf
