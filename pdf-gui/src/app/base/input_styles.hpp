#pragma once
// Looks of text inputs, pick lists and the drop-down menus of pick lists and menu buttons, for the
// current theme (read from `dark_theme` on every call).

#include "toolkit/style.hpp"

namespace vintrelsheaf {

// Framed text fields: surface with a 1 px border, radius 4, muted icon and placeholder, body-text
// value, accent selection; the border turns accent while hovered or focused (pointer over it or
// not); disabled: muted surface and muted value.
toolkit::TextInputStyle text_input_style(toolkit::TextInputStatus status);

// Borderless fields: as `text_input_style` but with a border of width 0 in every status, so the
// focus colour never shows.
toolkit::TextInputStyle flat_text_input_style(toolkit::TextInputStatus status);

// Fields inside table cells: transparent, no border, muted icon and placeholder, body-text value,
// accent selection, the same in every status.
toolkit::TextInputStyle cell_text_input_style(toolkit::TextInputStatus status);

// Every pick list: surface, body text and handle, muted placeholder, a 1 px border of radius 4
// that turns accent while hovered or opened (also with the pointer away from an open list).
toolkit::PickListStyle pick_list_style(toolkit::PickListStatus status);

// The option list of pick lists and menu buttons: surface with a 1 px accent border, radius 4,
// body-text options; the hovered option in accent on a transparent row; a light shadow (black at
// 12 % in both themes, offset (0, 2), blur 4).
toolkit::MenuStyle menu_style();

}  // namespace vintrelsheaf
