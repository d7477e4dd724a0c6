#pragma once
// One line of 13-px table text, laid out and drawn without measuring it: the table decides what
// fits by counting characters (7.2 px each), so no cell ever asks the text engine for a width.
// CellLabel is that line as an element (the header titles); body lines draw their texts directly.

#include <string>
#include <string_view>

#include "toolkit/widget.hpp"

namespace vintrelsheaf {

// The size and line height of table text: 13 px, 1.3 lines.
inline constexpr float table_text_size = 13;
inline constexpr float table_line_height = 1.3f;

// Draws one line of table text in `area`, centred vertically, clipped to the area and `viewport`.
void draw_cell_text(toolkit::Renderer& renderer, std::string_view content, toolkit::Font font, toolkit::Color color,
                    const toolkit::Rectangle& area, const toolkit::Rectangle& viewport);

class CellLabel {
 public:
  CellLabel(std::string content, toolkit::Font font, toolkit::Color color)
      : content_(std::move(content)), font_(font), color_(color) {}

  const std::string& content() const { return content_; }
  // As wide as the room it gets, one line of text high.
  toolkit::Sizing size() const { return {toolkit::Fill, toolkit::Shrink}; }
  toolkit::Node layout(const toolkit::Metrics& metrics, const toolkit::Limits& limits) const;
  void draw(toolkit::Renderer& renderer, const toolkit::Theme& theme, const toolkit::InheritedStyle& style,
            toolkit::Layout layout, toolkit::Cursor cursor, const toolkit::Rectangle& viewport) const;

 private:
  std::string content_;
  toolkit::Font font_;
  toolkit::Color color_;
};

}  // namespace vintrelsheaf
