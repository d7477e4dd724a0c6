#include "widgets/menu_button.hpp"

#include <algorithm>

#include "app/base/button_styles.hpp"
#include "app/base/theme_palette.hpp"

namespace vintrelsheaf {

using menu_button::Status;
using menu_button::Zone;

namespace {

// Width per byte of the label's UTF-8 form and the room around it: the arrow strip and 12 px.
constexpr float width_per_byte = 7.2f;
constexpr float label_margin = 12;
constexpr float label_inset = 6;    // the label's left edge from the button's
constexpr float arrow_centre = 11;  // the arrow's centre from the button's right edge
constexpr float list_margin = 16;   // beside the widest option label
constexpr float face_radius = 4;    // the secondary button's corners

toolkit::Paragraph label_line(std::string_view text) {
  return toolkit::single_line(text, menu_button::text_size, toolkit::LineHeight{}, toolkit::Font{});
}

// The hovered or open zone, painted over the face inside its border: the label zone in the hovered
// surface with its outer corners round, the arrow strip in the pressed surface likewise.
void draw_zone(toolkit::Renderer& renderer, Zone zone, const toolkit::ButtonStyle& look,
               const toolkit::Rectangle& bounds) {
  const ThemePalette& p = current_palette();
  const float b = look.border.width;
  const float r = std::max(face_radius - b, 0.f);
  const float height = std::max(bounds.height - 2 * b, 0.f);
  const float strip = menu_button::arrow_strip_width;
  if (zone == Zone::Label) {
    const toolkit::Rectangle area{bounds.x + b, bounds.y + b, std::max(bounds.width - strip - b, 0.f), height};
    renderer.fill_quad({area, {toolkit::Color::transparent(), 0, toolkit::Radius(r, 0, 0, r)}, {}, look.snap},
                       p.hover_surface);
  } else if (zone == Zone::Arrow) {
    const toolkit::Rectangle area{bounds.right() - strip, bounds.y + b, std::max(strip - b, 0.f), height};
    renderer.fill_quad({area, {toolkit::Color::transparent(), 0, toolkit::Radius(0, r, r, 0)}, {}, look.snap},
                       p.pressed_surface);
  }
}

}  // namespace

Zone menu_button_hit_test(toolkit::Cursor cursor, const toolkit::Rectangle& bounds) {
  const auto at = cursor.position_in(bounds);
  if (!at) return Zone::Outside;
  return at->x >= bounds.width - menu_button::arrow_strip_width ? Zone::Arrow : Zone::Label;
}

namespace menu_button {

bool handle_key(State& state, const toolkit::Event& event, bool captured, bool& press) {
  namespace tk = toolkit;
  const auto* key = tk::event_as<tk::keyboard::KeyPressed>(event);
  if (!key) return false;
  if (state.open) {
    // The list saw the key first and sent the choice for Enter or Space.
    if (tk::is_key_press(event, tk::keyboard::Named::Escape) || tk::focus::is_activation(event)) {
      state.open = false;
      return true;
    }
    if (key->key.is(tk::keyboard::Named::Tab)) state.open = false;
    return false;
  }
  if (!state.focused || captured) return false;
  if (tk::focus::is_activation(event)) {
    press = true;
    return true;
  }
  const bool plain_down = key->key.is(tk::keyboard::Named::ArrowDown) && !key->modifiers.control &&
                          !key->modifiers.shift && !key->modifiers.logo;
  if (!plain_down) return false;
  state.open = true;
  state.hovered_option = 0;
  state.list_state.scroll = 0;
  return true;
}

Status current_status(bool open, toolkit::Cursor cursor, const toolkit::Rectangle& bounds) {
  const Zone zone = menu_button_hit_test(cursor, bounds);
  if (open) return {Status::Kind::Open, zone};
  if (zone != Zone::Outside) return {Status::Kind::Hovered, zone};
  return {};
}

toolkit::Node layout(std::string_view label, const toolkit::Limits& limits) {
  const float natural = static_cast<float>(label.size()) * width_per_byte + arrow_strip_width + label_margin;
  const float width = std::max(std::min(natural, limits.max().width), limits.min().width);
  const float height = std::max(std::min(limits.max().height, button_height), limits.min().height);
  return toolkit::Node(toolkit::Size{width, height});
}

void draw(toolkit::Renderer& renderer, std::string_view label, Status status, const toolkit::Rectangle& bounds,
          const toolkit::Rectangle& viewport) {
  const ThemePalette& p = current_palette();
  const bool label_hovered = status.kind == Status::Kind::Hovered && status.zone == Zone::Label;
  const toolkit::ButtonStyle look =
      secondary_button_style(label_hovered ? toolkit::ButtonStatus::Hovered : toolkit::ButtonStatus::Active);

  toolkit::Border border = look.border;
  if (status.kind == Status::Kind::Open) border.color = p.accent;
  renderer.fill_quad({bounds, border, look.shadow, look.snap}, look.background.value_or(p.surface));
  if (status.kind != Status::Kind::Active) draw_zone(renderer, status.zone, look, bounds);

  toolkit::Paragraph text = label_line(label);
  const float line = text.line_height.to_pixels(text.size);
  text.bounds = {renderer.metrics().measure(text).width, line};
  const float middle = bounds.y + bounds.height / 2;
  renderer.fill_text(text, {bounds.x + label_inset, middle - line / 2}, look.text_color, viewport);

  // The arrow at the size pick lists draw theirs for this text size, centred in the strip.
  const float arrow = text_size * 0.75f;
  renderer.draw_svg(toolkit::icons::arrow_down(), look.text_color,
                    {bounds.right() - arrow_centre - arrow / 2, middle - arrow / 2, arrow, arrow});
}

float list_width(const toolkit::Metrics& metrics, std::span<const std::string> labels, float button_width) {
  float widest = 0;
  for (const std::string& label : labels) {
    widest = std::max(widest, metrics.measure(label_line(label)).width);
  }
  return std::max(widest + list_margin, button_width);
}

}  // namespace menu_button
}  // namespace vintrelsheaf
