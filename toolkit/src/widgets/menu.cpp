/*
 * Places, measures, hit-tests and draws a pop-up list of options. Rows share one height,
 * `option_height()`, so an index and a position convert by multiplying or dividing. Drawing and
 * hit-testing must apply `state.scroll` alike, or the highlighted row would not be the one under
 * the cursor.
 */
#include "toolkit/widgets/menu.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit::menu {

Rectangle List::place(Size window) const {
  const float full = option_height() * float(labels.size());
  const float below = window.height - (position.y + target_height);
  const float above = position.y;
  float y, height;
  // Below the target is preferred; the list goes above only if it doesn't fit below and there is
  // more room above. In a window 600 high with a target at 500, 30 high, 70 remain below, so a
  // 200-high list goes above, at 300.
  if (full <= below || below >= above) {
    height = std::min(full, std::max(below, 0.f));
    y = position.y + target_height;
  } else {
    height = std::min(full, above);
    y = position.y - height;
  }
  const float w = std::min(width, window.width);
  float x = position.x;
  if (x + w > window.width) x = std::max(window.width - w, 0.f);
  return {x, y, w, height};
}

float List::scroll_to_show(std::size_t index, float height, float scroll) const {
  const float h = option_height();
  const float top = float(index) * h;
  const float max = std::max(h * float(labels.size()) - height, 0.f);
  // Moves no further than needed. With rows of 30 and a height of 90, showing index 5 from scroll
  // 0 gives 150 + 30 - 90 = 90. The caller has to store the result.
  if (top < scroll) scroll = top;
  else if (top + h > scroll + height) scroll = top + h - height;
  return std::clamp(scroll, 0.f, max);
}

float List::natural_width(const Metrics& metrics) const {
  Paragraph p = single_line({}, text_size, line_height, font);
  float widest = 0;
  for (const auto& label : labels) {
    p.content = label;
    widest = std::max(widest, metrics.measure(p).width);
  }
  // A pixel more than the labels take: text is measured to fractions of a pixel.
  return std::ceil(widest) + padding.horizontal() + 1;
}

std::optional<std::size_t> List::option_at(const Rectangle& bounds, const State& state, Point p) const {
  if (!bounds.contains(p)) return std::nullopt;
  const float y = p.y - bounds.y + state.scroll;
  const auto index = static_cast<std::size_t>(std::floor(y / option_height()));
  // The bounds can be taller than the rows, so a point below the last one hits no option.
  if (index >= labels.size()) return std::nullopt;
  return index;
}

void List::draw(Renderer& renderer, const MenuStyle& look, const Rectangle& bounds, const State& state,
                std::optional<std::size_t> hovered) const {
  renderer.fill_quad(Quad{bounds, look.border, look.shadow, true}, look.background);
  const float h = option_height();
  const Rectangle inner = bounds.shrunk(Padding(look.border.width));
  // The layer clips to the inside of the border, so partly scrolled rows don't paint over it.
  renderer.with_layer(inner, [&] {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const Rectangle row{bounds.x, bounds.y + float(i) * h - state.scroll, bounds.width, h};
      if (!row.intersects(bounds)) continue;
      const bool is_hovered = hovered && *hovered == i;
      if (is_hovered && look.selected_background.a > 0) {
        renderer.fill_quad(Quad{row.shrunk(Padding(0, look.border.width)), {}, {}, true}, look.selected_background);
      }
      Paragraph p = single_line(labels[i], text_size, line_height, font);
      p.bounds = {std::max(row.width - padding.horizontal(), 0.f), line_height.to_pixels(text_size)};
      renderer.fill_text(p, {row.x + padding.left, row.y + padding.top},
                         is_hovered ? look.selected_text_color : look.text_color, inner);
    }
  });
}

}  // namespace toolkit::menu
