#pragma once
// Looks of the program's buttons, for the current theme (read from `dark_theme` on every call).

#include "toolkit/style.hpp"

namespace vintrelsheaf {

// Run and Cancel: accent face with white text, radius 4, no border; darker accent when hovered
// (x 0.92) and pressed (x 0.85); muted grey face when disabled, the text staying white.
toolkit::ButtonStyle primary_button_style(toolkit::ButtonStatus status);

// Ordinary buttons and the menu button's face: surface with a 1 px border, radius 4; hovered and
// pressed surfaces; disabled: muted surface and muted text, the border kept.
toolkit::ButtonStyle secondary_button_style(toolkit::ButtonStatus status);

// Flat buttons (section headers, lock icons): body text, no background, no border, in every status.
toolkit::ButtonStyle text_button_style(toolkit::ButtonStatus status);

// The "?" badge beside option labels: a circle (radius 999) on the surface, its mark and ring in
// the strong border colour, the same in every status.
toolkit::ButtonStyle help_badge_style(toolkit::ButtonStatus status);

}  // namespace vintrelsheaf
