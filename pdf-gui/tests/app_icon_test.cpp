/*
 * Checks the window icon and the About picture by their size and by the alpha at a corner and at
 * the centre, which tells a rounded face from a full square or an empty picture.
 */
#include "app/app_icon.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "app/base/embedded_assets.hpp"
#include "toolkit/raster.hpp"

namespace vintrelsheaf {
namespace {

// The alpha of the pixel at (x, y) of straight-alpha RGBA pixels `width` wide.
std::uint8_t alpha_at(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t x, std::uint32_t y) {
  // Four bytes a pixel, row after row, alpha last: (2, 2) at width 512 is byte (2 * 512 + 2) * 4 +
  // 3 = 4107. The caller keeps x and y inside the picture.
  return rgba[(std::size_t(y) * width + x) * 4 + 3];
}

TEST(AppIcon, TheWindowGetsTheWhole512PixelIcon) {
  const auto icon = window_icon();
  ASSERT_TRUE(std::holds_alternative<toolkit::Icon>(icon)) << std::get<std::string>(icon);
  const toolkit::Icon& i = std::get<toolkit::Icon>(icon);
  EXPECT_EQ(i.width(), 512u);
  EXPECT_EQ(i.height(), 512u);
  EXPECT_EQ(i.rgba().size(), 512u * 512u * 4u);
  // A rounded face on a transparent ground.
  EXPECT_EQ(alpha_at(i.rgba(), 512, 2, 2), 0);
  EXPECT_EQ(alpha_at(i.rgba(), 512, 256, 256), 255);
}

TEST(AppIcon, TheAboutPageGetsIt144PixelsSquareScaledWithLanczos) {
  const auto about = about_icon();
  ASSERT_TRUE(std::holds_alternative<toolkit::ImageHandle>(about)) << std::get<std::string>(about);
  const toolkit::ImageHandle& image = std::get<toolkit::ImageHandle>(about);
  EXPECT_EQ(image.width(), 144u);
  EXPECT_EQ(image.height(), 144u);
  // The expected picture is made here from the embedded asset, so the comparison of all bytes pins
  // the filter as well as the size.
  const auto decoded = toolkit::decode_png(embedded_asset(app_icon_asset));
  ASSERT_TRUE(decoded);
  const auto expected = toolkit::resize_lanczos3(*decoded, 144, 144);
  ASSERT_TRUE(expected);
  EXPECT_TRUE(
      std::equal(image.pixels().begin(), image.pixels().end(), expected->pixels.begin(), expected->pixels.end()));
  EXPECT_EQ(alpha_at(image.pixels(), 144, 0, 0), 0);
  EXPECT_EQ(alpha_at(image.pixels(), 144, 72, 72), 255);
}

}  // namespace
}  // namespace vintrelsheaf
