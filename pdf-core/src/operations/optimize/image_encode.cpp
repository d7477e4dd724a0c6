// Encoding decoded pixels at a quality level: lossless Flate data or progressive JPEG.

#include "operations/optimize/image_encode.hpp"

#include <cstdint>
#include <cstring>

#include "document/deflate.hpp"
#include "operations/optimize/jpeg_codec.hpp"

namespace pdf_core {

namespace {

// The fastest level's size for the image, estimated from every eighth band of rows (all rows
// of a small image).
std::size_t quick_deflate_estimate(const RgbImage& image) {
  constexpr std::size_t band = 8;
  const std::size_t stride = std::size_t{image.width} * 3;
  const std::size_t rows = image.height;
  DeflateCompressor fast(1);
  if (rows < 8 * band) {
    const auto packed = fast.compress(image.pixels.data(), image.pixels.size());
    return packed ? packed->size() : SIZE_MAX;
  }
  Bytes sample = Bytes::allocate((rows / (8 * band) + 1) * band * stride);
  std::size_t used = 0;
  for (std::size_t row = 0; row + band <= rows; row += 8 * band) {
    std::memcpy(sample.data() + used, image.pixels.data() + row * stride, band * stride);
    used += band * stride;
  }
  const auto packed = fast.compress(sample.data(), used);
  return packed ? packed->size() * (image.pixels.size() / used) : SIZE_MAX;
}

// The lossless encoding, when it has a chance to be shorter than `stored` bytes.
std::optional<std::string> encode_lossless(const RgbImage& image, std::size_t stored) {
  // Level 9 costs many times the fastest, and most images (JPEG data above all) come nowhere near
  // their stored size: a quick estimate weeds those out. No level gets pixel data down to a
  // third of what the fastest one makes of it, so an estimate that far above the stored size
  // leaves nothing to find.
  if (quick_deflate_estimate(image) / 3 >= stored) return std::nullopt;
  DeflateCompressor compressor;
  return compressor.compress(image.pixels.data(), image.pixels.size());
}

}  // namespace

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
  Result<std::string> jpeg = encode_jpeg(image.pixels.data(), image.width, image.height, settings);
  if (!jpeg) return std::nullopt;
  filter = "DCTDecode";
  return std::move(*jpeg);
}

}  // namespace pdf_core
