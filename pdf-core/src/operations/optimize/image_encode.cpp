// Encoding decoded pixels at a quality level: lossless Flate data or progressive JPEG.

#include "operations/optimize/image_encode.hpp"

#include <cstdint>
#include <cstring>

#include "document/deflate.hpp"

namespace pdf_core {

std::atomic<JpegQuantiser> jpeg_level_quantiser{JpegQuantiser::Trellis};

namespace {

// The fastest level's size for `used` sampled bytes, scaled to `total` bytes.
std::size_t scaled_fast_deflate(const unsigned char* sample, std::size_t used, std::size_t total) {
  DeflateCompressor fast(1);
  const auto packed = fast.compress(sample, used);
  return packed && used != 0 ? packed->size() * (total / used) : SIZE_MAX;
}

// The fastest level's size for the image, estimated from its estimate bands (all rows of a
// small image).
std::size_t quick_deflate_estimate(const RgbImage& image) {
  constexpr std::size_t band = lossless_estimate_band_rows;
  constexpr std::size_t period = lossless_estimate_band_period;
  const std::size_t stride = std::size_t{image.width} * 3;
  const std::size_t rows = image.height;
  if (rows < period) return scaled_fast_deflate(image.pixels.data(), image.pixels.size(), image.pixels.size());
  Bytes sample = Bytes::allocate((rows / period + 1) * band * stride);
  std::size_t used = 0;
  for (std::size_t row = 0; row + band <= rows; row += period) {
    std::memcpy(sample.data() + used, image.pixels.data() + row * stride, band * stride);
    used += band * stride;
  }
  return scaled_fast_deflate(sample.data(), used, image.pixels.size());
}

// Level 9 costs many times the fastest, and most images (JPEG data above all) come nowhere near
// their stored size: a quick estimate weeds those out. No level gets pixel data down to a
// third of what the fastest one makes of it, so an estimate that far above the stored size
// leaves nothing to find.
bool estimate_leaves_a_chance(std::size_t estimate, std::size_t stored) { return estimate / 3 < stored; }

// The lossless encoding, when it has a chance to be shorter than `stored` bytes.
std::optional<std::string> encode_lossless(const RgbImage& image, std::size_t stored) {
  if (!estimate_leaves_a_chance(quick_deflate_estimate(image), stored)) return std::nullopt;
  DeflateCompressor compressor;
  return compressor.compress(image.pixels.data(), image.pixels.size());
}

}  // namespace

bool lossless_has_a_chance(const DecodedImage& bands, std::uint32_t full_height, std::size_t stored) {
  if (!bands.exact) return false;
  const RgbImage& sample = bands.image;
  const std::size_t total = std::size_t{sample.width} * full_height * 3;
  return estimate_leaves_a_chance(scaled_fast_deflate(sample.pixels.data(), sample.pixels.size(), total), stored);
}

std::optional<std::string> encode_image(const DecodedImage& decoded, ImageQuality quality, std::size_t stored,
                                        std::string& filter) {
  const RgbImage& image = decoded.image;
  if (image.width == 0 || image.height == 0) return std::nullopt;
  if (image.pixels.size() != std::size_t{image.width} * image.height * 3) return std::nullopt;
  if (quality == ImageQuality::Best) {
    // The lossless level must show exactly the colours the image showed.
    if (!decoded.exact) return std::nullopt;
    filter = "FlateDecode";
    return encode_lossless(image, stored);
  }
  JpegEncodeSettings settings;
  switch (quality) {
    case ImageQuality::High: settings.quality = 85; break;
    case ImageQuality::Balanced: settings.quality = 75; break;
    case ImageQuality::Small: settings = {60, true}; break;
    default: settings = {40, true}; break;
  }
  settings.quantiser = jpeg_level_quantiser.load(std::memory_order_relaxed);
  Result<std::string> jpeg = encode_jpeg(image.pixels.data(), image.width, image.height, settings);
  if (!jpeg) return std::nullopt;
  filter = "DCTDecode";
  return std::move(*jpeg);
}

}  // namespace pdf_core
