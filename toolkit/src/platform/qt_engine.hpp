// Qt's side of measuring: fonts (the bundled ones, registered once), paragraph layout with
// QTextLayout, caret positions, SVG renderers and rasters. Measuring and drawing share one
// engine so that what layout measured is what the renderer draws. Needs a QGuiApplication.
#pragma once

#include "toolkit/text.hpp"

#include <QFont>
#include <QImage>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

class QSvgRenderer;

namespace toolkit::platform {

// Registers the bundled fonts with Qt (once per process) and returns the default families,
// the sans-serif family first and the fallbacks after it.
const QStringList& bundled_families();

class QtEngine final : public Metrics {
 public:
  QtEngine();
  ~QtEngine() override;

  Size measure(const Paragraph& paragraph) const override;
  float caret_x(const Paragraph& line, std::size_t index) const override;
  std::size_t caret_index(const Paragraph& line, float x) const override;
  Size svg_size(const SvgHandle& handle) const override;

  QFont font(const Font& font, float size) const;
  // A paragraph laid out in its bounds, lines placed by the line height and the horizontal
  // alignment; cached by content and parameters.
  const QTextLayout& paragraph_layout(const Paragraph& paragraph) const;
  QSvgRenderer* svg_renderer(const SvgHandle& handle) const;
  // The document rendered at a pixel size, painted in one colour when tinted.
  const QImage& svg_raster(const SvgHandle& handle, int width, int height, std::optional<QRgb> tint) const;
  // Drops cached layouts and rasters that were not used since the previous call.
  void trim();

 private:
  // The cache is looked up by a view of the paragraph, so a hit allocates nothing.
  template <class Text>
  struct BasicKey {
    Text content;
    float size, line_height, width;
    std::uint16_t weight;
    std::uint8_t style, wrapping, align;
  };
  using Key = BasicKey<std::string>;
  using KeyView = BasicKey<std::string_view>;
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(const Key& k) const { return hash(view(k)); }
    std::size_t operator()(const KeyView& k) const { return hash(k); }
    static std::size_t hash(const KeyView& k);
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return equal(view(a), view(b));
    }
    static bool equal(const KeyView& a, const KeyView& b);
  };
  static KeyView view(const Key& k) {
    return {k.content, k.size, k.line_height, k.width, k.weight, k.style, k.wrapping, k.align};
  }
  static const KeyView& view(const KeyView& k) { return k; }
  struct Cached {
    std::optional<Size> measured;
    std::unique_ptr<QTextLayout> layout;
  };
  KeyView key_of(const Paragraph& p, bool for_drawing) const;
  Cached& cached(const Paragraph& p, bool for_drawing) const;
  std::unique_ptr<QTextLayout> build_layout(const Paragraph& p) const;
  // The line carets are placed on: the text laid out alone, unwrapped and left-aligned (none
  // for empty text). It is borrowed from a cached layout: use it at once.
  std::optional<QTextLine> caret_line(const Paragraph& line) const;

  mutable std::unordered_map<Key, Cached, KeyHash, KeyEqual> current_, previous_;
  mutable std::unordered_map<std::uint64_t, std::unique_ptr<QSvgRenderer>> svgs_;
  struct RasterKey {
    std::uint64_t id;
    int w, h;
    std::optional<QRgb> tint;
    bool operator==(const RasterKey&) const = default;
  };
  struct RasterHash {
    std::size_t operator()(const RasterKey& k) const;
  };
  mutable std::unordered_map<RasterKey, QImage, RasterHash> rasters_;
};

// Qt's text for UTF-8, with line breaks as Qt's layout wants them.
QString to_qt(std::string_view text);
// UTF-16 index in the converted text for a byte index in the UTF-8 text, and back.
int utf16_index(std::string_view text, std::size_t byte_index);
std::size_t byte_index(std::string_view text, int utf16);

}  // namespace toolkit::platform
