#pragma once
// Looks of boxes (pages, sections, cards, file-table parts, status boxes) and of the progress bar,
// for the current theme (read from `dark_theme` on every call). No box sets a text colour: the
// texts inside carry their own. Every box is aligned to whole pixels.

#include "toolkit/style.hpp"

namespace vintrelsheaf {

// The page area of every page: the page background.
toolkit::ContainerStyle page_background_style();

// The box of a collapsible option section: muted surface, 1 px border, radius 6.
toolkit::ContainerStyle section_style();

// Tooltips and popups: surface, 1 px border, radius 4, the theme's shadow offset (0, 2), blur 4.
toolkit::ContainerStyle card_style();

// Framed groups of controls: surface, 1 px border, radius 4.
toolkit::ContainerStyle bordered_box_style();

// The frame of a file table: surface, 1 px border, square corners.
toolkit::ContainerStyle outlined_container_style();

// A horizontal line of a file table (a box 1 px high): filled in the border colour.
toolkit::ContainerStyle table_rule_style();

// The header row of a file table.
toolkit::ContainerStyle table_header_style();

// The selected row of a file table: 0.15 x accent + 0.85 x page background.
toolkit::ContainerStyle selected_row_style();

// Every other row of a file table.
toolkit::ContainerStyle striped_row_style();

// Rows that are neither selected nor striped: nothing drawn.
toolkit::ContainerStyle plain_container_style();

// The frame of the file area while files are dragged over the window: no fill, 2 px accent
// border, radius 4.
toolkit::ContainerStyle drop_target_style();

// A tool page's status box while its tool runs: information background, 1 px accent border.
toolkit::ContainerStyle info_banner_style();

// The status box of an idle tool whose status is no error: success background and border.
toolkit::ContainerStyle success_banner_style();

// The status box of a tool whose status is an error: error background and border.
toolkit::ContainerStyle error_banner_style();

// Every progress bar: muted-surface rail, accent bar, radius 4, no border.
toolkit::ProgressBarStyle progress_bar_style();

}  // namespace vintrelsheaf
