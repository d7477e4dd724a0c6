/*
 * Shared parts of labelled toggles: layout, press detection and painting. Layout puts the box in
 * child 0 and the label in child 1, and draw_label relies on that order. Nothing here stores
 * whether a toggle is on: pressed reports an activation, and the painting functions are told the
 * state.
 */
#include "toolkit/widgets/toggles.hpp"

#include <algorithm>

namespace toolkit::toggle {

Text Labelled::label_text() const {
  return text(label).size(text_size).line_height(line_height).font(font).wrapping(wrapping);
}

Node Labelled::layout(const Metrics& metrics, const Limits& outer) const {
  const Limits limits = outer.width(width);
  std::vector<Node> children;
  children.emplace_back(Size{size, size});
  // A width smaller than the box and spacing leaves the label no room rather than a negative one.
  const float label_room = std::max(limits.max().width - size - spacing, 0.f);
  Node label_node = label.empty() ? Node(Size{0, 0})
                                  : label_text().layout(metrics, Limits({0, 0}, {label_room, limits.max().height}));
  // The taller part sets the height and both are centred in it. With size 16, spacing 8 and a
  // label of 100 by 20, the height is 20, the natural width 124, the box sits at y 2 and the label
  // at x 24. Without a label the spacing is left out too.
  const float height = std::max(size, label_node.size.height);
  const float intrinsic_w = label_node.size.width > 0 ? size + spacing + label_node.size.width : size;
  const Size own = limits.resolve(width, Shrink, {intrinsic_w, height});
  children[0].position = Point{0, (height - size) / 2};
  label_node.position = Point{size + spacing, (height - label_node.size.height) / 2};
  children.push_back(std::move(label_node));
  return Node(Size{own.width, height}, std::move(children));
}

void Labelled::draw_label(Renderer& renderer, Color color, Layout layout, const Rectangle& viewport) const {
  if (label.empty()) return;
  Text t = label_text().color(color);
  t.draw(renderer, Theme::light(), InheritedStyle{color}, layout.child(1), Cursor::unavailable(), viewport);
}

bool pressed(State& state, const Event& event, Cursor cursor, const Rectangle& bounds, bool captured, bool& redraw) {
  // Runs before the captured check, so redraw is set and focus can be dropped even when another
  // widget took the press.
  redraw = focus::drop_on_press(state, event);
  if (captured) return false;
  if (state.focused && focus::is_activation(event)) return true;
  return is_press(event) && event_cursor(event, cursor).is_over(bounds);
}

void draw_check(Renderer& renderer, const Rectangle& box, const CheckboxStyle& look, bool checked) {
  renderer.fill_quad(Quad{box, look.border, {}, true}, look.background);
  if (!checked) return;
  // A box 20 wide gets a margin of 3 and an icon of 14.
  const float inset = box.width * 0.15f;
  renderer.draw_svg(icons::check(), look.icon_color,
                    {box.x + inset, box.y + inset, box.width - 2 * inset, box.height - 2 * inset});
}

void draw_radio(Renderer& renderer, const Rectangle& circle, const RadioStyle& look, bool selected) {
  renderer.fill_quad(Quad{circle, Border{look.border_color, look.border_width, circle.width / 2}, {}, false},
                     look.background);
  if (!selected) return;
  // The dot is half as wide as the circle: 16 gives a dot of 8, placed 4 in from each side.
  const float dot = circle.width / 2;
  const Rectangle d{circle.x + (circle.width - dot) / 2, circle.y + (circle.height - dot) / 2, dot, dot};
  renderer.fill_quad(Quad{d, Border{Color::transparent(), 0, dot / 2}, {}, false}, look.dot_color);
}

}  // namespace toolkit::toggle
