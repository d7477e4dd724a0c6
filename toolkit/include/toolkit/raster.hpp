// RGBA pixels in memory, and the two things a program does to its own raster images before it
// shows them: decoding PNG bytes and resizing with a Lanczos filter. Make an ImageHandle (or a
// window Icon) of the result.
#pragma once

#include "toolkit/expected.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace toolkit {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // straight alpha, row by row, 4 bytes a pixel
};

// The PNG image in `bytes` as 8-bit RGBA, whatever its colour type and depth (16-bit samples
// keep their high byte's worth, a missing alpha is opaque), or why it cannot be decoded.
Expected<RgbaImage> decode_png(std::span<const std::uint8_t> bytes);

// `image` resampled to width x height with the three-lobe Lanczos filter: support 3 source
// pixels, widened by the ratio when shrinking. Colours are weighted by their alpha, so a
// transparent pixel lends its neighbours no colour. Refused for an empty target or an image
// whose pixels do not match its size.
Expected<RgbaImage> resize_lanczos3(const RgbaImage& image, std::uint32_t width, std::uint32_t height);

}  // namespace toolkit
