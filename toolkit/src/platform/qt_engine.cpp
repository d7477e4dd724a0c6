/*
 * Measures text, places carets and renders SVG documents with Qt, keeping the results for reuse.
 * Text goes through a key made of its content and parameters, which finds an entry holding either
 * a measured size or a finished layout. Those entries live in two generations that trim() rotates,
 * while SVG rasters are limited by their number. The const methods fill these caches without a
 * lock, so one engine must not be used from two threads at once.
 */
#include "platform/qt_engine.hpp"

#include "platform/bundled_fonts.hpp"
#include "toolkit/image.hpp"

#include <QByteArray>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLine>

#include <algorithm>
#include <cmath>
#include <functional>

namespace toolkit::platform {

namespace {
// Mixes one more value into a hash; the result depends on the order of the calls.
std::size_t combine(std::size_t seed, std::size_t v) {
  return seed ^ (v + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Returns the first family name, or an empty string when Qt rejects the data. The bytes are
// borrowed, not copied, so they must stay valid for as long as the font is registered.
QString add_font(std::span<const unsigned char> data) {
  const int id = QFontDatabase::addApplicationFontFromData(
      QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size())));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.front();
}

QTextOption::WrapMode wrap_mode(Wrapping w) {
  switch (w) {
    case Wrapping::None: return QTextOption::NoWrap;
    case Wrapping::Word: return QTextOption::WordWrap;
    case Wrapping::Glyph: return QTextOption::WrapAnywhere;
    case Wrapping::WordOrGlyph: return QTextOption::WrapAtWordBoundaryOrAnywhere;
  }
  return QTextOption::WordWrap;
}
}  // namespace

// The list is built on the first call, which therefore needs a running GUI application. Its order
// is the fallback order. The bold font is registered without adding its name, and a font that
// failed to load is left out.
const QStringList& bundled_families() {
  static const QStringList families = [] {
    QStringList list;
    const QString sans = add_font(noto_sans_regular());
    add_font(noto_sans_bold());
    const QString symbols = add_font(noto_sans_symbols2());
    if (!sans.isEmpty()) list << sans;
    if (!symbols.isEmpty()) list << symbols;
    list << QStringLiteral("sans-serif");
    return list;
  }();
  return families;
}

// The line separator is one UTF-16 unit, as '\n' is, so the index conversions below hold for the
// converted text too.
QString to_qt(std::string_view text) {
  QString s = QString::fromUtf8(text.data(), qsizetype(text.size()));
  s.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return s;
}

namespace {
// A place in UTF-8 text: its byte index and the UTF-16 units of the text before it.
struct TextPlace {
  std::size_t byte = 0;
  int units = 0;
};

// Walks the text a character at a time from its start while `go_on(place)` holds; a stray
// byte counts as a character of its own. The byte index may pass the end of a cut sequence.
template <class GoOn>
TextPlace walk_utf8(std::string_view text, GoOn go_on) {
  TextPlace at;
  while (at.byte < text.size() && go_on(at)) {
    const unsigned char c = static_cast<unsigned char>(text[at.byte]);
    // The lead byte tells the length of the sequence. Four-byte characters lie beyond the 16-bit
    // range and take a surrogate pair, hence two units below. In "aé😀b" the characters start at
    // bytes 0, 1, 3 and 7 and at units 0, 1, 2 and 4.
    const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    at.units += n == 4 ? 2 : 1;
    at.byte += n;
  }
  return at;
}
}  // namespace

// An index inside a character counts that character whole: in "aé", byte 2 gives 2 units.
int utf16_index(std::string_view text, std::size_t byte_index) {
  return walk_utf8(text, [&](TextPlace at) { return at.byte < byte_index; }).units;
}

// A position between the halves of a surrogate pair moves past the character, so the result never
// splits it. The limit to the text's size covers a sequence cut off at the end.
std::size_t byte_index(std::string_view text, int utf16) {
  return std::min(walk_utf8(text, [&](TextPlace at) { return at.units < utf16; }).byte, text.size());
}

QtEngine::QtEngine() { bundled_families(); }
QtEngine::~QtEngine() = default;

std::size_t QtEngine::KeyHash::hash(const KeyView& k) {
  std::size_t h = std::hash<std::string_view>{}(k.content);
  h = combine(h, std::hash<float>{}(k.size));
  h = combine(h, std::hash<float>{}(k.line_height));
  h = combine(h, std::hash<float>{}(k.width));
  h = combine(h,
              (std::size_t(k.weight) << 16) | (std::size_t(k.style) << 8) | (std::size_t(k.wrapping) << 4) | k.align);
  return h;
}

bool QtEngine::KeyEqual::equal(const KeyView& a, const KeyView& b) {
  return a.size == b.size && a.line_height == b.line_height && a.width == b.width && a.weight == b.weight &&
         a.style == b.style && a.wrapping == b.wrapping && a.align == b.align && a.content == b.content;
}

// Adding 1 to the tint keeps a fully zero colour apart from no tint at all.
std::size_t QtEngine::RasterHash::operator()(const RasterKey& k) const {
  std::size_t h = std::hash<std::uint64_t>{}(k.id);
  h = combine(h, std::size_t(k.w) << 20 | std::size_t(k.h));
  return combine(h, k.tint ? std::size_t(*k.tint) + 1 : 0);
}

QFont QtEngine::font(const Font& f, float size) const {
  QFont font;
  font.setFamilies(bundled_families());
  // Qt takes whole pixel sizes; the painter's scale keeps them sharp at any scale factor.
  font.setPixelSize(std::max(1, int(std::lround(size))));
  font.setWeight(f.weight == Font::Weight::Bold ? QFont::Bold : QFont::Normal);
  font.setItalic(f.style == Font::Style::Italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// The view borrows the paragraph's content and must not outlive it. Unwrapped text measured at
// widths 100 and 200 shares one entry, since both keys hold INFINITE. Measuring stores 0 as the
// alignment and drawing stores 1 or more, so the two never share an entry.
QtEngine::KeyView QtEngine::key_of(const Paragraph& p, bool for_drawing) const {
  // Measuring depends on the width only when lines can wrap; drawing also on the alignment.
  const bool width_matters = for_drawing || p.wrapping != Wrapping::None;
  const float width = width_matters ? p.bounds.width : INFINITE;
  return KeyView{p.content,
                 p.size,
                 p.line_height.to_pixels(p.size),
                 width,
                 std::uint16_t(p.font.weight),
                 std::uint8_t(p.font.style),
                 std::uint8_t(p.wrapping),
                 std::uint8_t(for_drawing ? 1 + int(p.align_x) : 0)};
}

// Finds the entry or creates an empty one for the caller to fill. The text is copied into an owned
// key only when neither generation has it. References stay valid while other entries are added,
// until trim() drops the entry.
QtEngine::Cached& QtEngine::cached(const Paragraph& p, bool for_drawing) const {
  const KeyView key = key_of(p, for_drawing);
  if (auto it = current_.find(key); it != current_.end()) return it->second;
  if (auto it = previous_.find(key); it != previous_.end()) {
    // Moving the node carries the entry into the current generation without copying it, so it
    // survives the next trim().
    auto node = previous_.extract(it);
    return current_.insert(std::move(node)).position->second;
  }
  Key owned{
      std::string(key.content), key.size, key.line_height, key.width, key.weight, key.style, key.wrapping, key.align};
  return current_.emplace(std::move(owned), Cached{}).first->second;
}

std::unique_ptr<QTextLayout> QtEngine::build_layout(const Paragraph& p) const {
  auto layout = std::make_unique<QTextLayout>(to_qt(p.content), font(p.font, p.size));
  // Keep the shaped glyphs: without this Qt drops them at endLayout and shapes the text again
  // every time the kept layout is drawn.
  layout->setCacheEnabled(true);
  QTextOption option;
  option.setWrapMode(wrap_mode(p.wrapping));
  option.setUseDesignMetrics(true);
  layout->setTextOption(option);
  const float line_height = p.line_height.to_pixels(p.size);
  const bool bounded = std::isfinite(p.bounds.width);
  const float width = bounded ? p.bounds.width : 1e7f;
  // Every line is centred by the paragraph's own font, not by the tallest font in the line,
  // so a fallback glyph (an arrow from the symbols font) leaves the baseline where it was.
  const QFontMetricsF metrics(layout->font());
  // The font's height is centred in the line height: with 20 for the line, ascent 12 and descent
  // 4, the baseline lies at (20 - 16) / 2 + 12 = 14. A line whose fallback glyph raises its ascent
  // to 15 is placed at -1 below, which leaves its baseline at 14.
  const float baseline = (line_height - float(metrics.ascent() + metrics.descent())) / 2 + float(metrics.ascent());
  layout->beginLayout();
  float y = 0;
  while (true) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    // Unwrapped text gets a practically endless line so that only line separators break it; the
    // alignment still uses the paragraph's own width.
    line.setLineWidth(p.wrapping == Wrapping::None ? 1e7f : width);
    const float natural = float(line.naturalTextWidth());
    const float x = bounded ? align_offset(p.align_x, width, natural) : 0.f;
    line.setPosition(QPointF(x, y + baseline - float(line.ascent())));
    y += line_height;
  }
  layout->endLayout();
  return layout;
}

namespace {
// The width a line of laid-out text takes: its advance, plus the ink of a last glyph that reaches
// past its advance (a negative right bearing), which Qt's line layout counts as well. Measuring
// the advance alone would lay such a text out too narrow, and it would wrap in its own room.
float single_line_width(const QFont& font, const QString& text) {
  const QFontMetricsF metrics(font);
  float width = float(metrics.horizontalAdvance(text));
  // rightBearing() takes a single UTF-16 unit, so half of a surrogate pair cannot be asked about.
  // An advance of 50 with a bearing of -2 gives 52, and a positive bearing adds nothing.
  if (!text.isEmpty() && !text.back().isSurrogate())
    width += std::max(0.f, -float(metrics.rightBearing(text.back())));
  return width;
}
}  // namespace

// Empty text still takes one line's height. A single line that fits skips the layout: 80 wide in a
// room of 100 gives 80 by one line height. Only text with breaks, or text too wide for its room,
// is laid out, and that layout is dropped after measuring.
Size QtEngine::measure(const Paragraph& p) const {
  Cached& c = cached(p, false);
  if (c.measured) return *c.measured;
  const float line_height = p.line_height.to_pixels(p.size);
  Size result{0, 0};
  if (p.content.empty()) {
    result = {0, line_height};
  } else {
    const bool single = p.content.find('\n') == std::string_view::npos;
    float advance = -1;
    if (single) advance = single_line_width(font(p.font, p.size), to_qt(p.content));
    if (single && (p.wrapping == Wrapping::None || advance <= p.bounds.width)) {
      result = {advance, line_height};
    } else {
      // The measuring key leaves the alignment out, so the layout is made with a fixed one.
      Paragraph left = p;
      left.align_x = Alignment::Start;
      auto layout = build_layout(left);
      float widest = 0;
      for (int i = 0; i < layout->lineCount(); ++i)
        widest = std::max(widest, float(layout->lineAt(i).naturalTextWidth()));
      result = {widest, float(layout->lineCount()) * line_height};
    }
  }
  c.measured = result;
  return result;
}

const QTextLayout& QtEngine::paragraph_layout(const Paragraph& p) const {
  Cached& c = cached(p, true);
  if (!c.layout) c.layout = build_layout(p);
  return *c.layout;
}

std::optional<QTextLine> QtEngine::caret_line(const Paragraph& line) const {
  if (line.content.empty()) return std::nullopt;
  Paragraph p = line;
  p.wrapping = Wrapping::None;
  p.align_x = Alignment::Start;
  // Fixed bounds, wrapping and alignment give all carets in the same text and font one cached
  // layout, whatever room the paragraph has.
  p.bounds = {INFINITE, INFINITE};
  const QTextLayout& layout = paragraph_layout(p);
  if (layout.lineCount() == 0) return std::nullopt;
  return layout.lineAt(0);
}

float QtEngine::caret_x(const Paragraph& line, std::size_t index) const {
  const std::optional<QTextLine> laid_out = caret_line(line);
  return laid_out ? float(laid_out->cursorToX(utf16_index(line.content, index))) : 0;
}

// Picks the gap between characters nearest to `x`, then turns Qt's UTF-16 position into a byte
// index of the original text.
std::size_t QtEngine::caret_index(const Paragraph& line, float x) const {
  const std::optional<QTextLine> laid_out = caret_line(line);
  return laid_out ? byte_index(line.content, laid_out->xToCursor(x, QTextLine::CursorBetweenCharacters)) : 0;
}

// Each document is parsed once per handle id, and one that fails to parse is kept as well, so
// callers check isValid(). The engine owns the renderer.
QSvgRenderer* QtEngine::svg_renderer(const SvgHandle& handle) const {
  auto& slot = svgs_[handle.id()];
  if (!slot) {
    const auto bytes = handle.bytes();
    slot = std::make_unique<QSvgRenderer>(
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
  }
  return slot.get();
}

Size QtEngine::svg_size(const SvgHandle& handle) const {
  QSvgRenderer* r = svg_renderer(handle);
  if (!r->isValid()) return {0, 0};
  // The view box takes precedence over the default size, so a document with a 24 by 24 view box
  // measures 24 by 24 even if it declares a width of 48.
  const QRectF box = r->viewBoxF();
  if (box.width() > 0 && box.height() > 0) return {float(box.width()), float(box.height())};
  return {float(r->defaultSize().width()), float(r->defaultSize().height())};
}

const QImage& QtEngine::svg_raster(const SvgHandle& handle, int width, int height, std::optional<QRgb> tint) const {
  RasterKey key{handle.id(), width, height, tint};
  auto it = rasters_.find(key);
  if (it != rasters_.end()) return it->second;
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSvgRenderer* r = svg_renderer(handle);
    if (r->isValid()) r->render(&painter, QRectF(0, 0, width, height));
    if (tint) {
      // SourceIn keeps the coverage already drawn and replaces its colour, so the shape and its
      // smooth edges stay while the document's own colours go.
      painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
      painter.fillRect(image.rect(), QColor::fromRgba(*tint));
    }
  }
  // Emptying the map destroys the images returned earlier by reference, so a caller must finish
  // with one, or copy it, before asking for another.
  if (rasters_.size() > 512) rasters_.clear();
  return rasters_.emplace(key, std::move(image)).first->second;
}

// Entries used since the last call become the previous generation, and what was left in the old
// one is freed. An entry used in frame 1 survives that frame's trim, and goes at the end of frame
// 2 unless a lookup moved it back.
void QtEngine::trim() {
  previous_ = std::move(current_);
  current_.clear();
  current_.reserve(previous_.size());
}

}  // namespace toolkit::platform
