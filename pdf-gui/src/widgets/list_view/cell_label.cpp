#include "widgets/list_view/cell_label.hpp"

namespace vintrelsheaf {

toolkit::Node CellLabel::layout(const toolkit::Metrics&, const toolkit::Limits& limits) const {
  const toolkit::Size line{padding_.horizontal(), table_text_size * table_line_height + padding_.vertical()};
  return toolkit::layout::atomic(limits, width_, height_, line);
}

void CellLabel::draw(toolkit::Renderer& renderer, const toolkit::Theme&, const toolkit::InheritedStyle&,
                     toolkit::Layout layout, toolkit::Cursor, const toolkit::Rectangle& viewport) const {
  if (content_.empty()) return;
  const toolkit::Rectangle inner = layout.bounds().shrunk(padding_);
  const toolkit::Rectangle clip = inner.intersection(viewport);
  if (clip.width <= 0 || clip.height <= 0) return;
  toolkit::Paragraph line = toolkit::single_line(content_, table_text_size,
                                                 toolkit::LineHeight::relative(table_line_height), font_);
  line.bounds = {toolkit::INFINITE, inner.height};
  line.align_y = toolkit::Alignment::Center;
  renderer.fill_text(line, inner.position(), color_, clip);
}

}  // namespace vintrelsheaf
