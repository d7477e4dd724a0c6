// Deterministic text metrics for layout and event tests: every character is half the text
// size wide, lines wrap at character boundaries, an SVG is 16 by 16.
#pragma once

#include "toolkit/image.hpp"
#include "toolkit/text.hpp"
#include "toolkit/widgets/text_editing.hpp"

#include <cmath>

namespace toolkit::testing {

// Computes text sizes and caret positions by arithmetic alone, with no font, so tests can state
// exact pixel values. Measuring and both caret queries share one advance per character, which
// keeps them consistent.
class FakeMetrics final : public Metrics {
 public:
  static float advance(float size) { return size / 2; }

  Size measure(const Paragraph& p) const override {
    const float w = float(editing::scalar_count(p.content)) * advance(p.size);
    const float line = p.line_height.to_pixels(p.size);
    if (p.wrapping == Wrapping::None || w <= p.bounds.width || !std::isfinite(p.bounds.width)) return {w, line};
    // At least one character goes on a line, however narrow the bounds. Five characters at size 10
    // in a width of 12 give 10 px per line and ceil(25 / 10) = 3 lines.
    const float per_line = std::max(std::floor(p.bounds.width / advance(p.size)), 1.f) * advance(p.size);
    const float lines = std::ceil(w / per_line);
    return {per_line, lines * line};
  }
  float caret_x(const Paragraph& p, std::size_t index) const override {
    return float(editing::scalar_count(p.content.substr(0, std::min(index, p.content.size())))) * advance(p.size);
  }
  std::size_t caret_index(const Paragraph& p, float x) const override {
    // Rounds to the nearest boundary: at size 10, x = 7 gives one character and x = 8 two. The
    // result is a byte index, at most the content's length.
    const auto target = std::size_t(std::lround(std::max(x, 0.f) / advance(p.size)));
    std::size_t i = 0, n = 0;
    while (i < p.content.size() && n < target) {
      i = editing::next_boundary(p.content, i);
      ++n;
    }
    return i;
  }
  Size svg_size(const SvgHandle&) const override { return {16, 16}; }
};

}  // namespace toolkit::testing
