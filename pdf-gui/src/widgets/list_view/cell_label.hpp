#pragma once
// CellLabel: one line of 13-px table text, laid out without measuring it. The table decides what
// fits by counting characters (7.2 px each), so a label never asks the text engine for a width:
// a thousand rows lay out without a single text measurement. The line is centred vertically in
// the label's room and clipped to it.

#include <string>

#include "toolkit/widget.hpp"

namespace vintrelsheaf {

// The size and line height of table text: 13 px, 1.3 lines.
inline constexpr float table_text_size = 13;
inline constexpr float table_line_height = 1.3f;

class CellLabel {
 public:
  CellLabel(std::string content, toolkit::Font font, toolkit::Color color)
      : content_(std::move(content)), font_(font), color_(color) {}

  CellLabel width(toolkit::Length w) && { width_ = w; return std::move(*this); }
  CellLabel height(toolkit::Length h) && { height_ = h; return std::move(*this); }
  CellLabel padding(toolkit::Padding p) && { padding_ = p; return std::move(*this); }

  const std::string& content() const { return content_; }
  toolkit::Sizing size() const { return {width_, height_}; }
  // Shrink sides take one line of text (and no width: the text never decides the width).
  toolkit::Node layout(const toolkit::Metrics& metrics, const toolkit::Limits& limits) const;
  void draw(toolkit::Renderer& renderer, const toolkit::Theme& theme, const toolkit::InheritedStyle& style,
            toolkit::Layout layout, toolkit::Cursor cursor, const toolkit::Rectangle& viewport) const;

 private:
  std::string content_;
  toolkit::Font font_;
  toolkit::Color color_;
  toolkit::Length width_ = toolkit::Fill;
  toolkit::Length height_ = toolkit::Shrink;
  toolkit::Padding padding_{};
};

}  // namespace vintrelsheaf
