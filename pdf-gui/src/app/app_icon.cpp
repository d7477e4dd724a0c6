#include "app/app_icon.hpp"

// Until the toolkit decodes PNG images the icon is a plain grey square of the right sizes.
namespace vintrelsheaf {

std::variant<toolkit::Icon, std::string> window_icon() {
  auto icon = toolkit::Icon::from_rgba(std::vector<std::uint8_t>(512 * 512 * 4, 0x80), 512, 512);
  if (!icon) return std::string("Failed to create app icon");
  return std::move(*icon);
}

std::variant<toolkit::ImageHandle, std::string> about_icon() {
  return toolkit::ImageHandle::from_rgba(about_icon_size, about_icon_size,
                                         std::vector<std::uint8_t>(144 * 144 * 4, 0x80));
}

}  // namespace vintrelsheaf
