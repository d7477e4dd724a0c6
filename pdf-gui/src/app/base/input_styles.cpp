/*
 * Builds the looks of text fields, pick lists and menus from the current palette. The text field
 * kinds share one helper for their content colours; the framed kind adds status changes, and the
 * borderless kind is derived from the framed one, so a change to the framed look reaches both.
 */
#include "app/base/input_styles.hpp"

#include "app/base/look_parts.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {
namespace {

using toolkit::Color;
using toolkit::TextInputStatus;
using toolkit::TextInputStyle;

// The colours of every text field's contents; only the frame differs between the kinds.
TextInputStyle field(const ThemePalette& p, Color background, toolkit::Border frame) {
  TextInputStyle look;
  look.background = background;
  look.border = frame;
  look.icon = p.muted_text;
  look.placeholder = p.muted_text;
  look.value = p.body_text;
  look.selection = p.accent;
  return look;
}

}  // namespace

TextInputStyle text_input_style(TextInputStatus status) {
  const ThemePalette& p = current_palette();
  TextInputStyle look = field(p, p.surface, look_parts::border(p.border_color, 4));
  switch (status.kind) {
    case TextInputStatus::Kind::Hovered:
    case TextInputStatus::Kind::Focused: look.border.color = p.accent; break;
    case TextInputStatus::Kind::Disabled:
      look.background = p.muted_surface;
      // The icon and placeholder are muted in every status, so only the value has to change here.
      look.value = p.muted_text;
      break;
    case TextInputStatus::Kind::Active: break;
  }
  return look;
}

TextInputStyle flat_text_input_style(TextInputStatus status) {
  TextInputStyle look = text_input_style(status);
  // Applied last, on top of the finished framed look. The border colour may still have turned
  // accent, but with no width it is not drawn; the disabled colours carry over unchanged.
  look.border.width = 0;
  return look;
}

TextInputStyle cell_text_input_style(TextInputStatus) { return field(current_palette(), Color::transparent(), {}); }

toolkit::PickListStyle pick_list_style(toolkit::PickListStatus status) {
  const ThemePalette& p = current_palette();
  toolkit::PickListStyle look;
  look.text_color = p.body_text;
  look.placeholder_color = p.muted_text;
  look.handle_color = p.body_text;
  look.background = p.surface;
  // Tests for anything but Active, so a new status kind would be highlighted by default.
  const bool highlighted = status.kind != toolkit::PickListStatus::Kind::Active;
  look.border = look_parts::border(highlighted ? p.accent : p.border_color, 4);
  return look;
}

toolkit::MenuStyle menu_style() {
  const ThemePalette& p = current_palette();
  toolkit::MenuStyle look;
  look.background = p.surface;
  look.border = look_parts::border(p.accent, 4);
  look.text_color = p.body_text;
  look.selected_text_color = p.accent;
  // With no row fill, the accent text alone marks the hovered option.
  look.selected_background = Color::transparent();
  // A fixed black rather than the palette's `shadow_color`, so the menu shadow does not follow the
  // theme.
  look.shadow = look_parts::drop_shadow(Color::black().with_alpha(0.12f));
  return look;
}

}  // namespace vintrelsheaf
