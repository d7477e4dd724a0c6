/*
 * Measures and draws a pick list's field, the box showing the chosen label and an arrow, and
 * handles the keys that open and close its list. Layout reserves one text size for the arrow,
 * which takes three quarters of it; the label is elided to end the remaining quarter before the
 * arrow. Key handling only changes the State it is given.
 */
#include "toolkit/widgets/pick_list.hpp"

namespace toolkit::picker {

Node Field::layout(const Metrics& metrics, const Limits& outer) const {
  const float line = line_height.to_pixels(text_size);
  float widest = 0;
  // Labels are measured only when the width depends on them. All of them and the placeholder
  // count, so the field keeps its width when the selection changes.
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
  // With a widest label of 80, text size 16 and padding of 10 on each side, this asks for 106, and
  // the field becomes 126 wide if the limits allow. `shown_label` then has 90 of room, enough for
  // that label.
  const Size inner = limits.resolve(width, Shrink, {widest + text_size + padding.left, line});
  return Node(Size{inner.width + padding.horizontal(), inner.height + padding.vertical()});
}

namespace {
float arrow_size(float text_size) { return text_size * 0.75f; }
// The arrow's box at the field's right edge, inside its padding.
Rectangle arrow_box(const Rectangle& bounds, const Padding& padding, float text_size) {
  const float arrow = arrow_size(text_size);
  return {bounds.right() - padding.right - arrow, bounds.y + (bounds.height - arrow) / 2, arrow, arrow};
}
}  // namespace

std::string Field::shown_label(const Metrics& metrics, const Rectangle& bounds) const {
  // An index past the end, as after the labels have become fewer, counts as no selection and shows
  // the placeholder.
  const bool has_selection = selected && *selected < labels.size();
  const std::string& label = has_selection ? labels[*selected] : placeholder;
  if (label.empty()) return {};
  // A quarter of the text size stays clear between the text and the arrow.
  const float room = arrow_box(bounds, padding, text_size).x - text_size * 0.25f - (bounds.x + padding.left);
  return elide(metrics, single_line(label, text_size, line_height, font), room);
}

void Field::draw(Renderer& renderer, const PickListStyle& look, const Rectangle& bounds,
                 const Rectangle& viewport) const {
  renderer.fill_quad(Quad{bounds, look.border, {}, true}, look.background);
  const float line = line_height.to_pixels(text_size);
  const Rectangle arrow = arrow_box(bounds, padding, text_size);
  renderer.draw_svg(icons::arrow_down(), look.handle_color, arrow);

  // The same test as in `shown_label`, which returns only the text: the two must agree, or a
  // placeholder would get the colour of a selected label.
  const bool has_selection = selected && *selected < labels.size();
  const std::string label = shown_label(renderer.metrics(), bounds);
  if (label.empty()) return;
  Paragraph p = single_line(label, text_size, line_height, font);
  p.bounds = {std::max(bounds.width - padding.horizontal() - text_size, 0.f), line};
  // Ends at the arrow's left edge, so text can't run beneath it.
  const Rectangle clip =
      Rectangle{bounds.x, bounds.y, std::max(arrow.x - bounds.x, 0.f), bounds.height}.intersection(viewport);
  renderer.fill_text(p, {bounds.x + padding.left, bounds.y + (bounds.height - line) / 2},
                     has_selection ? look.text_color : look.placeholder_color, clip);
}

// Returns true when the key was used up. An open list reacts without checking focus, a closed one
// only when focused.
bool handle_key(State& state, const Event& event, std::optional<std::size_t> selected) {
  if (state.is_open) {
    // Activation merely closes the list here; the hovered option isn't made the selection.
    if (is_key_press(event, keyboard::Named::Escape) || focus::is_activation(event)) {
      state.is_open = false;
      return true;
    }
    // Tab closes the list and goes on to move the focus.
    if (is_key_press(event, keyboard::Named::Tab)) state.is_open = false;
    return false;
  }
  if (!state.focused || !(focus::is_activation(event) || focus::is_open_list(event))) return false;
  state.is_open = true;
  // The highlight starts on the current selection, and the scroll left from the last opening is
  // dropped.
  state.hovered_option = selected;
  state.menu.scroll = 0;
  state.menu.reveal = true;
  return true;
}

}  // namespace toolkit::picker
