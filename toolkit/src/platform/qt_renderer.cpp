/*
 * Draws quads, text and images with a QPainter that the constructor scales once, so that all later
 * coordinates are logical. Layers and translations nest on the painter's own save and restore
 * stack: each start needs its matching end, in reverse order and before the renderer is destroyed,
 * because the destructor pops the state the constructor saved. The sum of the open translations is
 * also kept here, since snapping a quad needs its place in the window. Text layouts and SVG
 * rasters are borrowed from the engine while they are drawn.
 */
#include "platform/qt_renderer.hpp"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace toolkit::platform {

namespace {

QColor to_qcolor(Color c) {
  return QColor::fromRgbF(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f),
                          std::clamp(c.a, 0.f, 1.f));
}

// Half the shorter side is the largest radius at which neighbouring corners do not overlap: a 100
// by 20 quad with radius 50 gets 10 and ends in half circles. The outer max keeps the upper bound
// at zero or more for a negative size, as std::clamp requires.
Radius clamp_radius(Radius r, const Rectangle& b) {
  const float most = std::max(std::min(b.width, b.height) / 2, 0.f);
  return {std::clamp(r.top_left, 0.f, most), std::clamp(r.top_right, 0.f, most),
          std::clamp(r.bottom_right, 0.f, most), std::clamp(r.bottom_left, 0.f, most)};
}

bool is_square(const Radius& r) {
  return r.top_left <= 0 && r.top_right <= 0 && r.bottom_right <= 0 && r.bottom_left <= 0;
}

// Runs clockwise from the right end of the top left corner. Qt counts arc angles anticlockwise,
// hence the sweeps of -90, and each arc starts where the line before it stopped. A corner with
// radius zero has no arc, as its line already reaches the corner.
QPainterPath rounded(const Rectangle& b, Radius r) {
  r = clamp_radius(r, b);
  QPainterPath path;
  const qreal x = b.x, y = b.y, w = b.width, h = b.height;
  path.moveTo(x + r.top_left, y);
  path.lineTo(x + w - r.top_right, y);
  if (r.top_right > 0) path.arcTo(QRectF(x + w - 2 * r.top_right, y, 2 * r.top_right, 2 * r.top_right), 90, -90);
  path.lineTo(x + w, y + h - r.bottom_right);
  if (r.bottom_right > 0)
    path.arcTo(QRectF(x + w - 2 * r.bottom_right, y + h - 2 * r.bottom_right, 2 * r.bottom_right, 2 * r.bottom_right),
               0, -90);
  path.lineTo(x + r.bottom_left, y + h);
  if (r.bottom_left > 0)
    path.arcTo(QRectF(x, y + h - 2 * r.bottom_left, 2 * r.bottom_left, 2 * r.bottom_left), 270, -90);
  path.lineTo(x, y + r.top_left);
  if (r.top_left > 0) path.arcTo(QRectF(x, y, 2 * r.top_left, 2 * r.top_left), 180, -90);
  path.closeSubpath();
  return path;
}

// Keeps the inner edge of a border parallel to the outer one: radius 8 with a border of 2 leaves
// 6, and a border wider than the radius leaves a square corner.
Radius inset_radius(Radius r, float by) {
  return {std::max(r.top_left - by, 0.f), std::max(r.top_right - by, 0.f), std::max(r.bottom_right - by, 0.f),
          std::max(r.bottom_left - by, 0.f)};
}

}  // namespace

QtRenderer::QtRenderer(QPainter& painter, const QtEngine& engine, float scale_factor, bool antialiasing)
    : painter_(&painter), engine_(&engine), scale_(scale_factor) {
  painter_->save();
  painter_->setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  painter_->setRenderHint(QPainter::Antialiasing, antialiasing);
  painter_->scale(scale_, scale_);
}

QtRenderer::~QtRenderer() { painter_->restore(); }

void QtRenderer::fill_quad(const Quad& quad, Color background) {
  Rectangle b = quad.bounds;
  float border = quad.border.width;
  if (quad.snap) {
    // Snapping is done in window coordinates, so the open translation is added first and taken off
    // again after. Without it, content moved by a fraction of a pixel would be snapped to a grid
    // that is not the screen's.
    b = b.translated(translation_).snapped(scale_).translated(-translation_);
    // Rounds to whole physical pixels but never down to none: width 1 at scale 1.25 becomes one
    // pixel, or 0.8 logical, and width 0.3 at scale 1 becomes 1.
    if (border > 0) border = std::max(std::round(border * scale_), 1.f) / scale_;
  }
  if (b.width <= 0 || b.height <= 0) return;
  const Radius radius = clamp_radius(quad.border.radius, b);

  if (quad.shadow.color.a > 0) {
    // A soft shadow approximated by a few widening translucent layers.
    const float blur = std::max(quad.shadow.blur_radius, 0.f);
    // A blur of 4 gives four layers that spread 2, 1.5, 1 and 0.5, each with a quarter of the
    // alpha, so the shadow grows denser towards the quad. No blur gives one layer of the quad's
    // own size, and six layers are the limit.
    const int steps = blur > 0 ? std::clamp(int(std::ceil(blur)), 1, 6) : 1;
    const Color c = quad.shadow.color;
    for (int i = steps; i >= 1; --i) {
      const float spread = blur * float(i) / float(steps) / 2;
      const Rectangle s = b.translated(quad.shadow.offset).expanded(spread);
      const Radius r{radius.top_left + spread, radius.top_right + spread, radius.bottom_right + spread,
                     radius.bottom_left + spread};
      painter_->fillPath(rounded(s, r), to_qcolor(c.with_alpha(c.a / float(steps))));
    }
  }
  const QRectF rect(b.x, b.y, b.width, b.height);
  const bool square = is_square(radius);
  if (background.a > 0) {
    if (square) painter_->fillRect(rect, to_qcolor(background));
    else painter_->fillPath(rounded(b, radius), to_qcolor(background));
  }
  if (border > 0 && quad.border.color.a > 0) {
    const QColor color = to_qcolor(quad.border.color);
    // At most half the shorter side, so that opposite edges meet but do not cross: a border of 8
    // on a quad 10 high is drawn as 5.
    const float bw = std::min(border, std::min(b.width, b.height) / 2);
    if (square) {
      painter_->fillRect(QRectF(b.x, b.y, b.width, bw), color);
      painter_->fillRect(QRectF(b.x, b.bottom() - bw, b.width, bw), color);
      // The side strips leave out the rows that the top and bottom strips cover; otherwise a
      // translucent border would be darker in the corners.
      painter_->fillRect(QRectF(b.x, b.y + bw, bw, b.height - 2 * bw), color);
      painter_->fillRect(QRectF(b.right() - bw, b.y + bw, bw, b.height - 2 * bw), color);
    } else {
      QPainterPath ring = rounded(b, radius);
      ring.addPath(rounded(b.shrunk(Padding(bw)), inset_radius(radius, bw)));
      // Both outlines run the same way round, so the winding rule would fill the middle too. With
      // odd-even filling, the area inside both stays empty.
      ring.setFillRule(Qt::OddEvenFill);
      painter_->fillPath(ring, color);
    }
  }
}

void QtRenderer::fill_text(const Paragraph& paragraph, Point position, Color color, const Rectangle& clip) {
  if (paragraph.content.empty() || color.a <= 0) return;
  const QTextLayout& layout = engine_->paragraph_layout(paragraph);
  const float line_height = paragraph.line_height.to_pixels(paragraph.size);
  const float total = float(layout.lineCount()) * line_height;
  // A paragraph of unbounded height has no box to be aligned in, so its text starts at the given
  // position.
  const float dy =
      std::isfinite(paragraph.bounds.height) ? align_offset(paragraph.align_y, paragraph.bounds.height, total) : 0.f;
  const QRectF extent = layout.boundingRect().translated(position.x, position.y + dy);
  const QRectF clip_rect(clip.x, clip.y, clip.width, clip.height);
  if (!extent.intersects(clip_rect)) return;
  const bool needs_clip = !clip_rect.contains(extent);
  painter_->save();
  if (needs_clip) painter_->setClipRect(clip_rect, Qt::IntersectClip);
  painter_->setPen(to_qcolor(color));
  layout.draw(painter_, QPointF(position.x, position.y + dy));
  painter_->restore();
}

void QtRenderer::draw_image(const ImageHandle& handle, const Rectangle& bounds, float opacity) {
  const auto pixels = handle.pixels();
  // The image only refers to the handle's pixels, which must stay in place until drawImage has
  // returned.
  const QImage image(pixels.data(), int(handle.width()), int(handle.height()), int(handle.width()) * 4,
                     QImage::Format_RGBA8888);
  painter_->save();
  painter_->setOpacity(std::clamp(opacity, 0.f, 1.f));
  painter_->drawImage(QRectF(bounds.x, bounds.y, bounds.width, bounds.height), image);
  painter_->restore();
}

void QtRenderer::draw_svg(const SvgHandle& handle, std::optional<Color> tint, const Rectangle& bounds) {
  // The raster is requested in physical pixels and drawn into the logical bounds: 16 units at
  // scale 1.5 need 24 pixels. A size that rounds to zero draws nothing.
  const int w = int(std::lround(bounds.width * scale_));
  const int h = int(std::lround(bounds.height * scale_));
  if (w <= 0 || h <= 0) return;
  std::optional<QRgb> rgba;
  if (tint) rgba = to_qcolor(*tint).rgba();
  const QImage& raster = engine_->svg_raster(handle, w, h, rgba);
  painter_->drawImage(QRectF(bounds.x, bounds.y, bounds.width, bounds.height), raster);
}

void QtRenderer::start_layer(const Rectangle& clip) {
  painter_->save();
  // Intersecting means that a nested layer can narrow the clip around it but not widen it.
  painter_->setClipRect(QRectF(clip.x, clip.y, clip.width, clip.height), Qt::IntersectClip);
}

void QtRenderer::end_layer() { painter_->restore(); }

void QtRenderer::start_translation(Vector by) {
  painter_->save();
  painter_->translate(by.x, by.y);
  // The old sum is stored and later put back, so no rounding error from subtracting builds up over
  // many translations.
  translations_.push_back(translation_);
  translation_ = translation_ + by;
}

void QtRenderer::end_translation() {
  painter_->restore();
  if (!translations_.empty()) {
    translation_ = translations_.back();
    translations_.pop_back();
  }
}

}  // namespace toolkit::platform
