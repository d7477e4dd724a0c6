#pragma once
// The two colour tables of the window, light and dark, and the process-wide flag that picks one.
// Style functions and themed views read the flag at the moment they build a look, so a change of
// theme shows in the next frame without anything being rebuilt or cached.

#include <atomic>
#include <cstdint>

#include "app/base/types.hpp"
#include "toolkit/geometry.hpp"

namespace vintrelsheaf {

// One colour per use, numbered 1 to 21 in declaration order.
struct ThemePalette {
  toolkit::Color page_background;     // 1: every page; base of the selected-row colour
  toolkit::Color header_background;   // 2: header row of the file tables
  toolkit::Color muted_surface;       // 3: progress rail, section boxes, disabled controls
  toolkit::Color surface;             // 4: buttons, inputs, pick lists, menus, cards
  toolkit::Color alternate_row;       // 5: every other row of a file table
  toolkit::Color accent;              // 6: primary buttons, checked marks, focus, selection
  toolkit::Color body_text;           // 7: normal text
  toolkit::Color muted_text;          // 8: placeholders, secondary and disabled text
  toolkit::Color error_color;         // 9: error texts and the error box's border
  toolkit::Color success_color;       // 10: success texts and the success box's border
  toolkit::Color on_accent;           // 11: text and check marks on the accent colour
  toolkit::Color border_color;        // 12: borders of controls and boxes, rules, table lines
  toolkit::Color strong_border;       // 13: the help badge, a disabled checkbox's border
  toolkit::Color hover_surface;       // 14: hovered surface buttons, checkboxes, radios
  toolkit::Color pressed_surface;     // 15: pressed surface buttons
  toolkit::Color info_background;     // 16: information box
  toolkit::Color success_background;  // 17: success box
  toolkit::Color error_background;    // 18: error box
  toolkit::Color hover_overlay;       // 19: hovered flat buttons (translucent)
  toolkit::Color pressed_overlay;     // 20: pressed flat buttons (translucent)
  toolkit::Color shadow_color;        // 21: shadow of cards and tooltips (translucent)
};

// The two tables, fixed for the life of the program.
extern const ThemePalette light_palette;
extern const ThemePalette dark_palette;

// The process-wide theme flag: 1 selects the dark palette, any other value the light one. Written
// on the GUI thread (at start and by the Settings page), read from any thread; a single word with
// no ordering attached, so relaxed loads and stores suffice.
extern std::atomic<std::uint8_t> dark_theme;

// Stores 1 into `dark_theme` for Dark and 0 for Light.
void set_theme(Theme theme);

// Whether `dark_theme` selects the dark palette at this moment (it holds 1).
bool is_dark_theme();

// The palette that `dark_theme` selects at this moment.
const ThemePalette& current_palette();

// Shades computed from a palette, per red, green and blue component, always opaque: the accent of
// a hovered (x 0.92) and of a pressed (x 0.85) primary control, and the selected table row
// (0.15 x accent + 0.85 x page background).
toolkit::Color accent_hover(const ThemePalette& palette);
toolkit::Color accent_pressed(const ThemePalette& palette);
toolkit::Color selected_row_color(const ThemePalette& palette);

}  // namespace vintrelsheaf
