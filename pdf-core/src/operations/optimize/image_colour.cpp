// Turning decoded samples into 8-bit RGB: Decode pairs and the CMYK conversion.

#include <algorithm>
#include <array>
#include <cmath>

#include "operations/optimize/image_decode.hpp"

namespace pdf_core {

// One entry that is not a number discards the whole array, and callers then map samples as if
// there were no Decode. An empty array gives an empty list, which apply_decode_pair treats the
// same way.
std::optional<std::vector<double>> decode_pairs(const PdfDictionary& dictionary) {
  const PdfObject* decode = dictionary.get("Decode");
  const PdfArray* array = decode ? decode->as_array() : nullptr;
  if (!array || array->size() % 2 != 0) return std::nullopt;
  std::vector<double> pairs;
  pairs.reserve(array->size());
  for (const PdfObject& item : *array) {
    const std::optional<double> number = item.as_number();
    if (!number) return std::nullopt;
    pairs.push_back(*number);
  }
  return pairs;
}

// Maps 0..255 linearly onto low..high. With the pair 1 0, sample 51 is 0.2 of the way and gives
// 0.8, which inverts the component. A list too short for this component leaves the sample at its
// plain 0..1 value.
double apply_decode_pair(std::uint8_t sample, const std::vector<double>* pairs, std::size_t component) {
  const double unit = sample / 255.0;
  if (!pairs || pairs->size() < 2 * component + 2) return unit;
  const double low = (*pairs)[2 * component];
  const double high = (*pairs)[2 * component + 1];
  return low + unit * (high - low);
}

namespace {

// The 8-bit value of every sample of one component, Decode pair applied (round half away from
// zero, clamped).
std::array<unsigned char, 256> component_table(const std::vector<double>* pairs, std::size_t component) {
  std::array<unsigned char, 256> table{};
  for (int s = 0; s < 256; ++s) {
    // The pair 0 0.5 turns sample 255 into 127.5, stored as 128. Pairs may reach outside 0..1, so
    // the clamp must come before the cast to a byte.
    const double value = std::round(255.0 * apply_decode_pair(static_cast<std::uint8_t>(s), pairs, component));
    table[static_cast<std::size_t>(s)] = static_cast<unsigned char>(std::clamp(value, 0.0, 255.0));
  }
  return table;
}

}  // namespace

// The samples must hold width x height x components bytes, as nothing here checks their length.
// Any component count other than 1 or 3 is read as four bytes per pixel.
RgbImage samples_to_rgb(Bytes samples, std::uint32_t width, std::uint32_t height, int components,
                        const std::vector<double>* pairs) {
  // Widened before multiplying, so the product is not cut to 32 bits.
  const std::size_t pixels = std::size_t{width} * height;
  // RGB samples without a Decode array are the image already.
  if (components == 3 && !pairs) return RgbImage{width, height, std::move(samples)};
  RgbImage image{width, height, Bytes::allocate(pixels * 3)};
  unsigned char* out = image.pixels.data();
  const unsigned char* in = samples.data();
  if (components == 1) {
    const auto gray = component_table(pairs, 0);
    for (std::size_t i = 0; i < pixels; ++i) out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = gray[in[i]];
  } else if (components == 3) {
    const auto red = component_table(pairs, 0), green = component_table(pairs, 1), blue = component_table(pairs, 2);
    for (std::size_t i = 0; i < pixels; ++i) {
      out[3 * i] = red[in[3 * i]];
      out[3 * i + 1] = green[in[3 * i + 1]];
      out[3 * i + 2] = blue[in[3 * i + 2]];
    }
  } else {
    // R = (1 - c) x 255 x (1 - k), and so on, in single precision.
    std::array<std::array<float, 256>, 4> inks{};
    // The ink tables keep fractions instead of bytes, so each output value is rounded once, after
    // black is applied.
    for (std::size_t c = 0; c < 4; ++c) {
      for (int s = 0; s < 256; ++s) {
        inks[c][static_cast<std::size_t>(s)] =
            static_cast<float>(apply_decode_pair(static_cast<std::uint8_t>(s), pairs, c));
      }
    }
    for (std::size_t i = 0; i < pixels; ++i) {
      const unsigned char* cmyk = in + 4 * i;
      // Black lowers the white level that the other inks are taken from. With no Decode, k = 51
      // gives 255 x 0.8 = 204, and c = 51 then gives red 0.8 x 204 = 163.2, stored as 163.
      const float white = 255.0f * (1.0f - inks[3][cmyk[3]]);
      for (std::size_t c = 0; c < 3; ++c) {
        const float value = std::round((1.0f - inks[c][cmyk[c]]) * white);
        out[3 * i + c] = static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
      }
    }
  }
  return image;
}

}  // namespace pdf_core
