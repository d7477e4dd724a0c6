/*
 * Measures and draws table text through one shared paragraph setup, so the test for a cut text and
 * the drawing use the same size and line height.
 */
#include "widgets/list_view/cell_label.hpp"

#include <string>

namespace vintrelsheaf {

namespace {
toolkit::Paragraph cell_line(std::string_view content, toolkit::Font font) {
  return toolkit::single_line(content, table_text_size, toolkit::LineHeight::relative(table_line_height), font);
}
}  // namespace

void draw_cell_text(toolkit::Renderer& renderer, std::string_view content, toolkit::Font font, toolkit::Color color,
                    const toolkit::Rectangle& area, const toolkit::Rectangle& viewport) {
  if (content.empty()) return;
  const toolkit::Rectangle clip = area.intersection(viewport);
  // A cell wholly outside the viewport stops here, before its text is measured.
  if (clip.width <= 0 || clip.height <= 0) return;
  const std::string shown = toolkit::elide(renderer.metrics(), cell_line(content, font), area.width);
  toolkit::Paragraph line = cell_line(shown, font);
  // The text already fits the area's width, so the unbounded width keeps it from wrapping; the
  // height is what it is centred in.
  line.bounds = {toolkit::INFINITE, area.height};
  line.align_y = toolkit::Alignment::Center;
  renderer.fill_text(line, area.position(), color, clip);
}

bool cell_text_is_cut(const toolkit::Metrics& metrics, std::string_view content, toolkit::Font font, float width) {
  return !content.empty() && metrics.measure(cell_line(content, font)).width > width;
}

}  // namespace vintrelsheaf
