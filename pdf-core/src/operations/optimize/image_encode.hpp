#pragma once
// Encoding one decoded image at a quality level.

#include <cstddef>
#include <optional>
#include <string>

#include "operations/optimize/image_decode.hpp"
#include "pdf_core/options.hpp"

namespace pdf_core {

// The image encoded for the level (Flate data for Best, JPEG for the others), with the filter
// name in `filter`; nothing when encoding fails, and at Best also when the colours would not be
// exact or the encoding has no chance to be shorter than `stored` bytes.
std::optional<std::string> encode_image(const DecodedImage& decoded, ImageQuality quality, std::size_t stored,
                                        std::string& filter);

}  // namespace pdf_core
