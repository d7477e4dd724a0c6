#pragma once
// Encoding one decoded image at a quality level.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "operations/optimize/image_decode.hpp"
#include "operations/optimize/jpeg_codec.hpp"
#include "pdf_core/options.hpp"

namespace pdf_core {

// The lossless level first estimates an image's size from bands of rows: the first this many
// rows of every period.
inline constexpr std::uint32_t lossless_estimate_band_rows = 8;
inline constexpr std::uint32_t lossless_estimate_band_period = 64;

// From the estimate bands alone (as decode_jpeg_bands gives them) of an image `full_height` rows
// high: false when the lossless level would give up on the whole image before compressing it,
// because its colours are not exact or it has no chance to be shorter than `stored` bytes. Only
// images at least one band period high are estimated from bands.
bool lossless_has_a_chance(const DecodedImage& bands, std::uint32_t full_height, std::size_t stored);

// How the JPEG levels quantise: by trellis. Only the benchmark's driver sets rounding, to show
// the encoder as it was before, next to it.
extern std::atomic<JpegQuantiser> jpeg_level_quantiser;

// The image encoded for the level (Flate data for Best, JPEG for the others), with the filter
// name in `filter`; nothing when encoding fails, and at Best also when the colours would not be
// exact or the encoding has no chance to be shorter than `stored` bytes.
std::optional<std::string> encode_image(const DecodedImage& decoded, ImageQuality quality, std::size_t stored,
                                        std::string& filter);

}  // namespace pdf_core
