/*
 * Draws through Qt into images in memory, with no window of its own. Creating the platform first
 * makes sure that a Qt application exists, then builds one engine, which metrics() hands out and
 * each renderer receives. render() paints a fresh image and returns its pixels as a copy, while
 * draw() paints a canvas kept between calls and returns nothing. end_frame() ages the engine's
 * text cache, so it belongs after a frame's measuring and drawing.
 */
#include "toolkit/headless.hpp"

#include "platform/qt_engine.hpp"
#include "platform/qt_renderer.hpp"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace toolkit {

namespace {
void ensure_gui_application() {
  if (QCoreApplication::instance()) return;
  // A headless platform draws offscreen unless the caller chose a platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for its whole life, so they are static like the
  // application itself.
  static int argc = 1;
  static char name[] = "toolkit";
  static char* argv[] = {name, nullptr};
  // A widgets application, so that the same process can also show dialogs.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}
}  // namespace

Color Pixels::at(std::uint32_t x, std::uint32_t y) const {
  if (x >= width || y >= height) return Color::transparent();
  // Widening y first keeps the product out of 32-bit arithmetic. With a width of 10, the pixel (3,
  // 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const std::size_t i = (std::size_t(y) * width + x) * 4;
  return {rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

bool Pixels::save_png(const std::string& path) const {
  // The image borrows the bytes of `rgba` without copying them, so they must stay unchanged until
  // save() returns.
  const QImage image(rgba.data(), int(width), int(height), int(width) * 4, QImage::Format_RGBA8888);
  return image.save(QString::fromStdString(path), "PNG");
}

struct HeadlessPlatform::Impl {
  // The application must exist before the engine registers its fonts.
  struct Application {
    Application() { ensure_gui_application(); }
  } application;
  platform::QtEngine engine;
  QImage canvas;
};

HeadlessPlatform::HeadlessPlatform() : impl_(std::make_unique<Impl>()) {}
HeadlessPlatform::~HeadlessPlatform() = default;

const Metrics& HeadlessPlatform::metrics() const { return impl_->engine; }

Pixels HeadlessPlatform::render(Size size, float scale_factor, Color background, FunctionRef<void(Renderer&)> draw) {
  // Rounding up keeps a partly covered last pixel: 10.5 units at scale 1.5 are 15.75, so 16
  // pixels. An empty size still gets one pixel, because a QImage without area cannot be painted
  // on.
  const int w = std::max(1, int(std::ceil(size.width * scale_factor)));
  const int h = std::max(1, int(std::ceil(size.height * scale_factor)));
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor::fromRgbF(background.r, background.g, background.b, background.a));
  {
    QPainter painter(&image);
    platform::QtRenderer renderer(painter, impl_->engine, scale_factor);
    draw(renderer);
  }
  // The painter's scope has ended by now, so all drawing is in the image before it is converted
  // from premultiplied to straight alpha.
  const QImage out = image.convertToFormat(QImage::Format_RGBA8888);
  Pixels pixels;
  pixels.width = std::uint32_t(w);
  pixels.height = std::uint32_t(h);
  pixels.rgba.resize(std::size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.rgba.data() + std::size_t(y) * w * 4, out.constScanLine(y), std::size_t(w) * 4);
  return pixels;
}

void HeadlessPlatform::draw(Size size, float scale_factor, Color background, FunctionRef<void(Renderer&)> draw) {
  const int w = std::max(1, int(std::ceil(size.width * scale_factor)));
  const int h = std::max(1, int(std::ceil(size.height * scale_factor)));
  QImage& canvas = impl_->canvas;
  // Frames of the same pixel size reuse the canvas memory; the fill below then removes the
  // previous frame.
  if (canvas.width() != w || canvas.height() != h) canvas = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  canvas.fill(QColor::fromRgbF(background.r, background.g, background.b, background.a));
  QPainter painter(&canvas);
  platform::QtRenderer renderer(painter, impl_->engine, scale_factor);
  draw(renderer);
}

void HeadlessPlatform::end_frame() { impl_->engine.trim(); }

}  // namespace toolkit
