/*
 * Fits a line into a width by shortening its content while keeping the suffix whole, so the
 * suffix's width is taken off first.
 */
#include "toolkit/widgets/truncated_text.hpp"

#include <algorithm>

namespace toolkit::truncated {

namespace {
float width_of(const Metrics& metrics, const Line& line, std::string_view text) {
  return text.empty() ? 0.f : metrics.measure(line.paragraph(text)).width;
}
}  // namespace

std::string Line::shown(const Metrics& metrics, float width) const {
  const float room = width - width_of(metrics, *this, suffix);
  return elide(metrics, paragraph(content), room) + suffix;
}

bool Line::is_cut(const Metrics& metrics, float width) const {
  // With content 80 and suffix 20 wide, a width of 90 leaves 70 and cuts; natural_width gives 100,
  // which does not.
  return width_of(metrics, *this, content) > width - width_of(metrics, *this, suffix);
}

float Line::natural_width(const Metrics& metrics) const {
  return width_of(metrics, *this, content) + width_of(metrics, *this, suffix);
}

}  // namespace toolkit::truncated
