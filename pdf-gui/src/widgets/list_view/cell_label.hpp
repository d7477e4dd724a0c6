#pragma once
// One line of 13-px table text as the body lines draw it: measured, and cut with an ellipsis where
// its cell is too narrow for it.

#include <string_view>

#include "toolkit/widget.hpp"

namespace vintrelsheaf {

// The size and line height of table text: 13 px, 1.3 lines.
inline constexpr float table_text_size = 13;
inline constexpr float table_line_height = 1.3f;

// Draws one line of table text in `area`, centred vertically, ending with an ellipsis where the
// area is too narrow for it, clipped to the area and `viewport`.
void draw_cell_text(toolkit::Renderer& renderer, std::string_view content, toolkit::Font font, toolkit::Color color,
                    const toolkit::Rectangle& area, const toolkit::Rectangle& viewport);

// Whether a text is cut in an area `width` wide.
bool cell_text_is_cut(const toolkit::Metrics& metrics, std::string_view content, toolkit::Font font, float width);

}  // namespace vintrelsheaf
