// Image and Svg: an RGBA image or an SVG document drawn at a logical size. A Shrink side takes
// the content's natural size (pixels, or the SVG's view box) keeping the aspect ratio; the
// content is fitted inside the bounds keeping its aspect ratio. An SVG may be tinted: every
// painted pixel then takes the one colour.
#pragma once

#include "toolkit/widget.hpp"

#include <optional>

namespace toolkit {

class Image {
 public:
  explicit Image(ImageHandle handle) : handle_(std::move(handle)) {}

  Image width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Image height(Length h) && {
    height_ = h;
    return std::move(*this);
  }
  Image opacity(float o) && {
    opacity_ = o;
    return std::move(*this);
  }

  Sizing size() const { return {width_, height_}; }
  Node layout(const Metrics& metrics, const Limits& limits) const;
  void draw(Renderer& renderer, const Theme&, const InheritedStyle&, Layout layout, Cursor,
            const Rectangle& viewport) const;

 private:
  ImageHandle handle_;
  Length width_ = Shrink;
  Length height_ = Shrink;
  float opacity_ = 1;
};

class Svg {
 public:
  explicit Svg(SvgHandle handle) : handle_(std::move(handle)) {}

  Svg width(Length w) && {
    width_ = w;
    return std::move(*this);
  }
  Svg height(Length h) && {
    height_ = h;
    return std::move(*this);
  }
  Svg color(Color tint) && {
    tint_ = tint;
    return std::move(*this);
  }

  Sizing size() const { return {width_, height_}; }
  Node layout(const Metrics& metrics, const Limits& limits) const;
  void draw(Renderer& renderer, const Theme&, const InheritedStyle&, Layout layout, Cursor,
            const Rectangle& viewport) const;

 private:
  SvgHandle handle_;
  Length width_ = Fill;
  Length height_ = Shrink;
  std::optional<Color> tint_;
};

inline Image image(ImageHandle handle) { return Image(std::move(handle)); }
inline Svg svg(SvgHandle handle) { return Svg(std::move(handle)); }

// The box of `content` fitted inside `bounds`, centred, keeping its aspect ratio.
Rectangle fit_contain(Size content, const Rectangle& bounds);
// A size for content of natural size `natural` under the rules, keeping the aspect ratio where
// a side shrinks.
Size fit_size(const Limits& limits, Length width, Length height, Size natural);

}  // namespace toolkit
