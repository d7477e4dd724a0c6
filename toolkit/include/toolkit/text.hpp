// Text values (font, line height, wrapping, a paragraph to measure or draw) and Metrics, the
// platform's measuring service that layout uses: text sizes, caret positions inside a line
// and the natural size of SVG documents. The default font is the bundled sans-serif family.
#pragma once

#include "toolkit/geometry.hpp"
#include "toolkit/length.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace toolkit {

class SvgHandle;

inline constexpr float DEFAULT_TEXT_SIZE = 16.f;

namespace detail {
inline std::atomic<float>& default_text_size_value() {
  static std::atomic<float> value{DEFAULT_TEXT_SIZE};
  return value;
}
}  // namespace detail

// The size of every text that sets none of its own: DEFAULT_TEXT_SIZE unless the application's
// settings chose another before the first view was built.
inline float default_text_size() { return detail::default_text_size_value().load(std::memory_order_relaxed); }
inline void set_default_text_size(float size) {
  detail::default_text_size_value().store(size, std::memory_order_relaxed);
}

struct Font {
  enum class Weight : std::uint16_t { Normal = 400, Bold = 700 };
  enum class Style : std::uint8_t { Normal, Italic };

  Weight weight = Weight::Normal;
  Style style = Style::Normal;

  static constexpr Font regular() { return {}; }
  static constexpr Font bold() { return {Weight::Bold, Style::Normal}; }
  friend constexpr bool operator==(Font, Font) = default;
};

// Height of one line: relative to the text size, or absolute in logical pixels.
struct LineHeight {
  enum class Kind : std::uint8_t { Relative, Absolute };
  Kind kind = Kind::Relative;
  float value = 1.3f;

  static constexpr LineHeight relative(float factor) { return {Kind::Relative, factor}; }
  static constexpr LineHeight absolute(float pixels) { return {Kind::Absolute, pixels}; }
  constexpr float to_pixels(float text_size) const { return kind == Kind::Relative ? value * text_size : value; }
  friend constexpr bool operator==(LineHeight, LineHeight) = default;
};

enum class Wrapping : std::uint8_t { None, Word, Glyph, WordOrGlyph };

// One paragraph: what to lay out and how. `bounds` is the room it may take (INFINITE allowed);
// the alignments place the lines inside that room when it is drawn.
struct Paragraph {
  std::string_view content;
  Size bounds{INFINITE, INFINITE};
  float size = default_text_size();
  LineHeight line_height{};
  Font font{};
  Alignment align_x = Alignment::Start;
  Alignment align_y = Alignment::Start;
  Wrapping wrapping = Wrapping::Word;
};

// One unwrapped line of `content` in a text size, line height and font, as fields and menus
// show their labels; the other settings keep their defaults.
inline Paragraph single_line(std::string_view content, float size, LineHeight line_height, Font font) {
  Paragraph p;
  p.content = content;
  p.size = size;
  p.line_height = line_height;
  p.font = font;
  p.wrapping = Wrapping::None;
  return p;
}

class Metrics {
 public:
  virtual ~Metrics() = default;
  // The size the paragraph's lines take: widest line by line count times line height.
  virtual Size measure(const Paragraph& paragraph) const = 0;
  // The horizontal offset of the caret before byte `index` of a single line of text.
  virtual float caret_x(const Paragraph& line, std::size_t index) const = 0;
  // The byte index of the character boundary nearest to offset `x` in a single line.
  virtual std::size_t caret_index(const Paragraph& line, float x) const = 0;
  // The document's own size (its view box), for SVGs sized by their content.
  virtual Size svg_size(const SvgHandle& handle) const = 0;
};

}  // namespace toolkit

namespace toolkit {

// The ellipsis that ends a text cut short.
inline constexpr std::string_view ELLIPSIS = "\u2026";

// The unwrapped `line` fitted into `width`: its content whole when it fits, else as many of its
// first characters as fit before ELLIPSIS (the ellipsis alone when none do).
std::string elide(const Metrics& metrics, Paragraph line, float width);

}  // namespace toolkit
