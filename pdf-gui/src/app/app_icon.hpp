#pragma once
// The application icon built into the program: a 512 x 512 RGBA PNG, decoded for the window's icon
// and, scaled down with a three-lobe Lanczos filter, for the About page.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "toolkit/image.hpp"
#include "toolkit/window.hpp"

namespace vintrelsheaf {

inline constexpr std::string_view app_icon_asset = "app_icon.png";
inline constexpr std::uint32_t about_icon_size = 144;

// The window's icon, or the text that tells why it cannot be made.
std::variant<toolkit::Icon, std::string> window_icon();

// The About page's image, 144 x 144, or the text that tells why it cannot be made.
std::variant<toolkit::ImageHandle, std::string> about_icon();

}  // namespace vintrelsheaf
