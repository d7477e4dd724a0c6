/*
 * Resizes RGBA images with a three-lobed Lanczos filter, one axis at a time. `taps` works out
 * which source samples feed each destination sample and with what weight; the resize then filters
 * the premultiplied rows into a float buffer, filters that buffer down its columns and converts
 * the sums back to straight-alpha bytes. Nothing is rounded or clamped between the two passes, so
 * the first one loses no precision to bytes.
 */
#include "toolkit/raster.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace toolkit {

namespace {

constexpr double LOBES = 3;

double sinc(double x) {
  // The formula would be 0 / 0 here; 1 is its limit.
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double lanczos3(double x) {
  x = std::abs(x);
  return x < LOBES ? sinc(x) * sinc(x / LOBES) : 0;
}

// The source samples and their normalised weights for each destination sample along one axis.
struct Taps {
  std::vector<std::uint32_t> first;  // per destination sample
  std::vector<std::uint32_t> count;  // per destination sample
  std::vector<std::size_t> offset;   // into `weights`, per destination sample
  // The weights of all destination samples lie end to end: sample i owns `count[i]` of them from
  // `offset[i]` on.
  std::vector<float> weights;
};

// Both sizes must be above zero; resize_lanczos3 checks that before calling.
Taps taps(std::uint32_t from, std::uint32_t to) {
  Taps t;
  t.first.resize(to);
  t.count.resize(to);
  t.offset.resize(to);
  const double ratio = double(from) / double(to);
  // Shrinking widens the kernel, so that every source pixel contributes (no aliasing).
  const double scale = std::max(ratio, 1.0);
  const double support = LOBES * scale;
  for (std::uint32_t i = 0; i < to; ++i) {
    // Pixel centres lie at half positions. Going from 4 samples to 2, the ratio is 2 and sample 0
    // is centred at 1.0, between source pixels 0 and 1; its support of 6 then covers all four
    // pixels.
    const double centre = (double(i) + 0.5) * ratio;
    const auto first = std::uint32_t(std::max(0.0, std::floor(centre - support)));
    const auto end = std::uint32_t(std::min(double(from), std::ceil(centre + support)));
    t.first[i] = first;
    t.offset[i] = t.weights.size();
    // Near an edge part of the kernel falls outside the image and is cut off. Dividing by the sum
    // of what is left makes the weights add up to 1, so a flat colour stays flat up to the border.
    double sum = 0;
    for (std::uint32_t s = first; s < end; ++s) sum += lanczos3((double(s) + 0.5 - centre) / scale);
    for (std::uint32_t s = first; s < end; ++s)
      t.weights.push_back(float(lanczos3((double(s) + 0.5 - centre) / scale) / sum));
    t.count[i] = end - first;
  }
  return t;
}

// Clamped before the cast, because a value such as 260 would wrap round to 4.
std::uint8_t to_byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace

Expected<RgbaImage> resize_lanczos3(const RgbaImage& image, std::uint32_t width, std::uint32_t height) {
  if (width == 0 || height == 0) return Unexpected{"cannot resize an image to no pixels"};
  if (image.width == 0 || image.height == 0) return Unexpected{"cannot resize an image of no pixels"};
  if (image.pixels.size() != std::size_t(image.width) * image.height * 4)
    return Unexpected{"the image's pixels do not match its size"};

  // Premultiplied floats: colours weighted by alpha, alpha in the same 0..255 range.
  const std::size_t source_count = std::size_t(image.width) * image.height;
  std::vector<float> source(source_count * 4);
  for (std::size_t p = 0; p < source_count; ++p) {
    const float alpha = image.pixels[4 * p + 3];
    // Without this weighting the colour of transparent pixels would bleed into their neighbours. A
    // red of 200 at alpha 51 is stored as 40.
    for (int c = 0; c < 3; ++c) source[4 * p + c] = image.pixels[4 * p + c] * alpha / 255.f;
    source[4 * p + 3] = alpha;
  }

  // Across first, into a buffer of destination width and source height; then down.
  const Taps across = taps(image.width, width);
  std::vector<float> middle(std::size_t(width) * image.height * 4);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const float* row = &source[std::size_t(y) * image.width * 4];
    float* out = &middle[std::size_t(y) * width * 4];
    for (std::uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      const float* w = &across.weights[across.offset[x]];
      for (std::uint32_t k = 0; k < across.count[x]; ++k) {
        const float* px = row + std::size_t(across.first[x] + k) * 4;
        for (int c = 0; c < 4; ++c) sum[c] += w[k] * px[c];
      }
      std::copy(sum, sum + 4, out + std::size_t(x) * 4);
    }
  }

  const Taps down = taps(image.height, height);
  RgbaImage result{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    const float* w = &down.weights[down.offset[y]];
    for (std::uint32_t x = 0; x < width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (std::uint32_t k = 0; k < down.count[y]; ++k) {
        const float* px = &middle[(std::size_t(down.first[y] + k) * width + x) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += w[k] * px[c];
      }
      std::uint8_t* out = &result.pixels[(std::size_t(y) * width + x) * 4];
      // The lobes ring past the range at hard edges: clamped, like every such filter.
      const float alpha = std::clamp(sum[3], 0.f, 255.f);
      out[3] = to_byte(alpha);
      // Leaving here also keeps the division below away from an alpha of zero.
      if (out[3] == 0) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      // Undoes the premultiplying: 40 at alpha 51 becomes 200 again. Ringing can push a colour
      // past its alpha, which to_byte clamps.
      for (int c = 0; c < 3; ++c) out[c] = to_byte(sum[c] * 255.f / alpha);
    }
  }
  return result;
}

}  // namespace toolkit
