// The antialiasing setting: with it, the curved edge of a rounded box blends into the
// background; without it, every pixel is either the box or the background.
#include "platform/qt_engine.hpp"
#include "platform/qt_renderer.hpp"
#include "toolkit/headless.hpp"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace toolkit;

namespace {
// How many pixels are neither pure white nor pure black.
int blended_pixels(bool antialiasing) {
  HeadlessPlatform qt_application;
  platform::QtEngine engine;
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    platform::QtRenderer renderer(painter, engine, 1, antialiasing);
    renderer.fill_quad(Quad{{0, 0, 40, 40}, Border{Color::transparent(), 0, Radius(20)}}, Color::black());
  }
  int blended = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const QRgb p = image.pixel(x, y);
      if (p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0)) ++blended;
    }
  return blended;
}
}  // namespace

TEST(Antialiasing, SmoothsCurvedEdgesOnlyWhenOn) {
  EXPECT_GT(blended_pixels(true), 20);
  EXPECT_EQ(blended_pixels(false), 0);
}
