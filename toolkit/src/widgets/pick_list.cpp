#include "toolkit/widgets/pick_list.hpp"

namespace toolkit::picker {

Node Field::layout(const Metrics& metrics, const Limits& outer) const {
  const float line = line_height.to_pixels(text_size);
  float widest = 0;
  if (width.kind() == Length::Kind::Shrink) {
    Paragraph p = single_line({}, text_size, line_height, font);
    for (const auto& label : labels) {
      p.content = label;
      widest = std::max(widest, metrics.measure(p).width);
    }
    p.content = placeholder;
    widest = std::max(widest, metrics.measure(p).width);
  }
  // Room for the arrow: one text size wide, after the label.
  const Limits limits = outer.width(width).shrink(padding);
  const Size inner = limits.resolve(width, Shrink, {widest + text_size + padding.left, line});
  return Node(Size{inner.width + padding.horizontal(), inner.height + padding.vertical()});
}

void Field::draw(Renderer& renderer, const PickListStyle& look, const Rectangle& bounds,
                 const Rectangle& viewport) const {
  renderer.fill_quad(Quad{bounds, look.border, {}, true}, look.background);
  const float line = line_height.to_pixels(text_size);
  const float arrow = text_size * 0.75f;
  const Rectangle arrow_box{bounds.right() - padding.right - arrow, bounds.y + (bounds.height - arrow) / 2, arrow,
                            arrow};
  renderer.draw_svg(icons::arrow_down(), look.handle_color, arrow_box);

  const bool has_selection = selected && *selected < labels.size();
  const std::string& label = has_selection ? labels[*selected] : placeholder;
  if (label.empty()) return;
  Paragraph p = single_line(label, text_size, line_height, font);
  p.bounds = {std::max(bounds.width - padding.horizontal() - text_size, 0.f), line};
  const Rectangle clip =
      Rectangle{bounds.x, bounds.y, std::max(arrow_box.x - bounds.x, 0.f), bounds.height}.intersection(viewport);
  renderer.fill_text(p, {bounds.x + padding.left, bounds.y + (bounds.height - line) / 2},
                     has_selection ? look.text_color : look.placeholder_color, clip);
}

}  // namespace toolkit::picker
