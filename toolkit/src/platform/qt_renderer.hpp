// The renderer on a QPainter: quads as (rounded) paths, text through the engine's cached
// paragraph layouts, images and tinted SVG rasters, clip layers and translations. The painter
// is scaled by the scale factor, so callers draw in logical pixels.
#pragma once

#include "platform/qt_engine.hpp"
#include "toolkit/renderer.hpp"

class QPainter;

namespace toolkit::platform {

class QtRenderer final : public Renderer {
 public:
  // `antialiasing` smooths the edges of shapes; text is always smoothed.
  QtRenderer(QPainter& painter, const QtEngine& engine, float scale_factor, bool antialiasing = true);
  ~QtRenderer() override;

  const Metrics& metrics() const override { return *engine_; }
  float scale_factor() const override { return scale_; }
  void fill_quad(const Quad& quad, Color background) override;
  void fill_text(const Paragraph& paragraph, Point position, Color color, const Rectangle& clip) override;
  void draw_image(const ImageHandle& handle, const Rectangle& bounds, float opacity) override;
  void draw_svg(const SvgHandle& handle, std::optional<Color> tint, const Rectangle& bounds) override;
  void start_layer(const Rectangle& clip) override;
  void end_layer() override;
  void start_translation(Vector by) override;
  void end_translation() override;

 private:
  QPainter* painter_;
  const QtEngine* engine_;
  float scale_;
  Vector translation_{};
  std::vector<Vector> translations_;
};

}  // namespace toolkit::platform
