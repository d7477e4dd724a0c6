/*
 * Lays out and draws widgets without children (text, rules, progress bars, images and SVGs) and
 * the background quad of containers. A layout step resolves the size from the limits; the widgets'
 * draw methods then work from the resulting bounds and return early when these miss the viewport.
 * Images and SVGs share `fit_size` for their box and `fit_contain` for the picture inside it, so a
 * box of another shape leaves empty margins instead of stretching the picture.
 */
#include "toolkit/widgets/background.hpp"
#include "toolkit/widgets/image.hpp"
#include "toolkit/widgets/progress_bar.hpp"
#include "toolkit/widgets/rule.hpp"
#include "toolkit/widgets/text.hpp"

#include <algorithm>
#include <cmath>

namespace toolkit {

// One visible part is enough to need the quad: a border or shadow without a background is drawn
// over a transparent fill. With none visible, nothing is sent to the renderer.
void draw_background(Renderer& renderer, const Rectangle& bounds, const ContainerStyle& style) {
  const bool has_background = style.background && style.background->a > 0;
  const bool has_border = style.border.width > 0 && style.border.color.a > 0;
  const bool has_shadow = style.shadow.color.a > 0;
  if (!has_background && !has_border && !has_shadow) return;
  renderer.fill_quad(Quad{bounds, style.border, style.shadow, style.snap},
                     style.background.value_or(Color::transparent()));
}

// ---- text -----------------------------------------------------------------------------------

Paragraph Text::paragraph(Size bounds) const {
  // Layout and drawing both build their paragraph here, so text is measured with the same font,
  // size and wrapping it is drawn with; only the bounds differ.
  Paragraph p;
  p.content = content_;
  p.bounds = bounds;
  p.size = size_;
  p.line_height = line_height_;
  p.font = font_;
  p.align_x = align_x_;
  p.align_y = align_y_;
  p.wrapping = wrapping_;
  return p;
}

Node Text::layout(const Metrics& metrics, const Limits& limits) const {
  const Limits l = limits.width(width_).height(height_);
  // Measured against the largest size allowed, so that wrapping happens at the width limit;
  // `resolve` then settles the box from that measurement.
  const Size measured = metrics.measure(paragraph(l.max()));
  return Node(l.resolve(width_, height_, measured));
}

void Text::draw(Renderer& renderer, const Theme&, const InheritedStyle& style, Layout layout, Cursor,
                const Rectangle& viewport) const {
  const Rectangle bounds = layout.bounds();
  if (!bounds.intersects(viewport) || content_.empty()) return;
  renderer.fill_text(paragraph(bounds.size()), bounds.position(), color_.value_or(style.text_color), viewport);
}

// ---- rule -----------------------------------------------------------------------------------

Sizing Rule::size() const { return horizontal_ ? Sizing{Fill, Fixed(thickness_)} : Sizing{Fixed(thickness_), Fill}; }

Node Rule::layout(const Metrics&, const Limits& limits) const {
  const Sizing s = size();
  // The content size is zero because the rule has nothing to measure: one axis is fixed to the
  // thickness and the other fills.
  return layout::atomic(limits, s.width, s.height, {0, 0});
}

void Rule::draw(Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout, Cursor,
                const Rectangle& viewport) const {
  const Rectangle bounds = layout.bounds();
  if (!bounds.intersects(viewport)) return;
  const RuleStyle style = style_(theme);
  renderer.fill_quad(Quad{bounds, Border{Color::transparent(), 0, style.radius}, {}, style.snap}, style.color);
}

// ---- progress bar ---------------------------------------------------------------------------

float ProgressBar::fraction() const {
  // Negated so that NaN limits also give 0, as do equal or reversed ones, which would spoil the
  // division. From 0 to 200, a value of 50 gives 0.25 and 250 is clamped to 1.
  if (!(max_ > min_)) return 0;
  return std::clamp((value_ - min_) / (max_ - min_), 0.f, 1.f);
}

void ProgressBar::draw(Renderer& renderer, const Theme& theme, const InheritedStyle&, Layout layout, Cursor,
                       const Rectangle& viewport) const {
  const Rectangle bounds = layout.bounds();
  if (!bounds.intersects(viewport)) return;
  const ProgressBarStyle style = style_(theme);
  renderer.fill_quad(Quad{bounds, style.border, {}, true}, style.background);
  const float covered = bounds.width * fraction();
  if (covered > 0) {
    renderer.fill_quad(Quad{{bounds.x, bounds.y, covered, bounds.height},
                            Border{Color::transparent(), 0, style.border.radius},
                            {},
                            true},
                       style.bar);
  }
}

// ---- image and svg --------------------------------------------------------------------------

Rectangle fit_contain(Size content, const Rectangle& bounds) {
  // Without a real content size there is no scale to compute, and the division below would be by
  // zero.
  if (content.width <= 0 || content.height <= 0) return bounds;
  // The smaller scale lets both sides fit. Content of 200 x 100 in a 100 x 100 box gets min(0.5,
  // 1) = 0.5, so it becomes 100 x 50 and sits 25 below the top. Smaller content is enlarged.
  const float scale = std::min(bounds.width / content.width, bounds.height / content.height);
  const Size fitted{content.width * scale, content.height * scale};
  return {bounds.x + (bounds.width - fitted.width) / 2, bounds.y + (bounds.height - fitted.height) / 2, fitted.width,
          fitted.height};
}

Size fit_size(const Limits& outer, Length width, Length height, Size natural) {
  const Limits limits = outer.width(width).height(height);
  Size size = limits.resolve(width, height, natural);
  if (natural.width <= 0 || natural.height <= 0) return size;
  const float ratio = natural.width / natural.height;
  const bool width_shrinks = width.kind() == Length::Kind::Shrink;
  const bool height_shrinks = height.kind() == Length::Kind::Shrink;
  // The side that shrinks follows the other by the natural ratio: 400 x 200 at a fixed width of
  // 100 gets a height of 50. The clamp to the limits can break the ratio, which `fit_contain`
  // makes up for when drawing.
  if (height_shrinks && !width_shrinks) {
    size.height = std::clamp(size.width / ratio, limits.min().height, limits.max().height);
  } else if (width_shrinks && !height_shrinks) {
    size.width = std::clamp(size.height * ratio, limits.min().width, limits.max().width);
  } else if (width_shrinks && height_shrinks) {
    // The 1 keeps a picture from growing past its natural size. If 400 x 200 resolves to 100 x
    // 200, the scale is min(1, 0.25, 1), giving 100 x 50.
    const float scale = std::min({1.f, size.width / natural.width, size.height / natural.height});
    size = {natural.width * scale, natural.height * scale};
  }
  return size;
}

Node Image::layout(const Metrics&, const Limits& limits) const {
  return Node(fit_size(limits, width_, height_, {float(handle_.width()), float(handle_.height())}));
}

void Image::draw(Renderer& renderer, const Theme&, const InheritedStyle&, Layout layout, Cursor,
                 const Rectangle& viewport) const {
  const Rectangle bounds = layout.bounds();
  if (!bounds.intersects(viewport)) return;
  renderer.draw_image(handle_, fit_contain({float(handle_.width()), float(handle_.height())}, bounds), opacity_);
}

Node Svg::layout(const Metrics& metrics, const Limits& limits) const {
  return Node(fit_size(limits, width_, height_, metrics.svg_size(handle_)));
}

void Svg::draw(Renderer& renderer, const Theme&, const InheritedStyle&, Layout layout, Cursor,
               const Rectangle& viewport) const {
  const Rectangle bounds = layout.bounds();
  if (!bounds.intersects(viewport)) return;
  // The natural size comes from the renderer's metrics, as the handle is measured through metrics
  // in layout too.
  renderer.draw_svg(handle_, tint_, fit_contain(renderer.metrics().svg_size(handle_), bounds));
}

}  // namespace toolkit
