/*
 * Builds an icon from raw RGBA bytes, accepting them only at exactly four per pixel of a non-empty
 * image.
 */
#include "toolkit/window.hpp"

namespace toolkit {

std::optional<Icon> Icon::from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0 || rgba.size() % 4 != 0) return std::nullopt;
  // Multiplied in 64 bits, so large sides can't wrap round to a matching count.
  if (rgba.size() / 4 != std::uint64_t(width) * height) return std::nullopt;
  return Icon(std::move(rgba), width, height);
}

}  // namespace toolkit
