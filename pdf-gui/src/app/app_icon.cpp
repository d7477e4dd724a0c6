/*
 * Turns the embedded PNG into two toolkit objects. Both public functions start from one shared
 * decoding result, so a PNG that fails to decode is not tried again and each function reports the
 * same error behind its own prefix. Failures come back as the string alternative of the variant.
 */
#include "app/app_icon.hpp"

#include <utility>

#include "app/base/embedded_assets.hpp"
#include "toolkit/raster.hpp"

namespace vintrelsheaf {

namespace {
// Decoded once for both of its uses: start-up makes both before the first frame.
const toolkit::Expected<toolkit::RgbaImage>& decoded_icon() {
  static const toolkit::Expected<toolkit::RgbaImage> image = toolkit::decode_png(embedded_asset(app_icon_asset));
  return image;
}
}  // namespace

std::variant<toolkit::Icon, std::string> window_icon() {
  const auto& image = decoded_icon();
  if (!image) return "Failed to load app icon from memory: " + image.error();
  auto icon = toolkit::Icon::from_rgba(image->pixels, image->width, image->height);
  if (!icon) return std::string("Failed to create app icon");
  return std::move(*icon);
}

std::variant<toolkit::ImageHandle, std::string> about_icon() {
  const auto& image = decoded_icon();
  if (!image) return "Failed to load app icon: " + image.error();
  auto scaled = toolkit::resize_lanczos3(*image, about_icon_size, about_icon_size);
  if (!scaled) return "Failed to load app icon: " + scaled.error();
  // Moving is fine here because the resized copy is local; the shared decoded image has to stay
  // intact for the other caller.
  auto handle = toolkit::ImageHandle::from_rgba(about_icon_size, about_icon_size, std::move(scaled->pixels));
  if (!handle) return "Failed to load app icon: " + handle.error();
  return std::move(*handle);
}

}  // namespace vintrelsheaf
