// The drawing interface widgets draw through: quads (background, border, per-corner radius,
// shadow), text paragraphs, RGBA images, SVGs tinted with one colour, clip layers and
// translations. Coordinates are logical pixels; the implementation applies the scale factor.
#pragma once

#include "toolkit/geometry.hpp"
#include "toolkit/image.hpp"
#include "toolkit/text.hpp"

#include <optional>

namespace toolkit {

struct Quad {
  Rectangle bounds;
  Border border{};
  Shadow shadow{};
  // Align the edges to whole physical pixels (crisp one-pixel lines and borders).
  bool snap = false;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual const Metrics& metrics() const = 0;
  virtual float scale_factor() const = 0;

  // Fills the quad with `background` (transparent for none), then its border inside the bounds.
  // The shadow is drawn under it.
  virtual void fill_quad(const Quad& quad, Color background) = 0;
  // Draws the paragraph inside the rectangle at `position` of the paragraph's bounds, clipped
  // to `clip`.
  virtual void fill_text(const Paragraph& paragraph, Point position, Color color, const Rectangle& clip) = 0;
  // Draws the image scaled to the bounds (logical pixels).
  virtual void draw_image(const ImageHandle& handle, const Rectangle& bounds, float opacity = 1) = 0;
  // Draws the document into the bounds; with a tint every painted pixel takes that colour.
  virtual void draw_svg(const SvgHandle& handle, std::optional<Color> tint, const Rectangle& bounds) = 0;

  // Everything drawn until the matching end_layer is clipped to `clip` (nested layers clip
  // to their intersection).
  virtual void start_layer(const Rectangle& clip) = 0;
  virtual void end_layer() = 0;
  // Everything drawn until the matching end_translation is moved by `by`.
  virtual void start_translation(Vector by) = 0;
  virtual void end_translation() = 0;

  template <class F>
  void with_layer(const Rectangle& clip, F&& draw) {
    start_layer(clip);
    draw();
    end_layer();
  }
  template <class F>
  void with_translation(Vector by, F&& draw) {
    start_translation(by);
    draw();
    end_translation();
  }
};

}  // namespace toolkit
