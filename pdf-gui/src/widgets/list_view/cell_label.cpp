#include "widgets/list_view/cell_label.hpp"

namespace vintrelsheaf {

toolkit::Node CellLabel::layout(const toolkit::Metrics&, const toolkit::Limits& limits) const {
  return toolkit::layout::atomic(limits, toolkit::Fill, toolkit::Shrink, {0, table_text_size * table_line_height});
}

void draw_cell_text(toolkit::Renderer& renderer, std::string_view content, toolkit::Font font, toolkit::Color color,
                    const toolkit::Rectangle& area, const toolkit::Rectangle& viewport) {
  if (content.empty()) return;
  const toolkit::Rectangle clip = area.intersection(viewport);
  if (clip.width <= 0 || clip.height <= 0) return;
  toolkit::Paragraph line =
      toolkit::single_line(content, table_text_size, toolkit::LineHeight::relative(table_line_height), font);
  line.bounds = {toolkit::INFINITE, area.height};
  line.align_y = toolkit::Alignment::Center;
  renderer.fill_text(line, area.position(), color, clip);
}

void CellLabel::draw(toolkit::Renderer& renderer, const toolkit::Theme&, const toolkit::InheritedStyle&,
                     toolkit::Layout layout, toolkit::Cursor, const toolkit::Rectangle& viewport) const {
  draw_cell_text(renderer, content_, font_, color_, layout.bounds(), viewport);
}

}  // namespace vintrelsheaf
