#pragma once
// Decoding one image job to 8-bit RGB pixels: the Flate or unfiltered sample path (predictors
// undone) and the JPEG path, with Decode arrays applied and CMYK converted.

#include <cstdint>
#include <optional>
#include <vector>

#include "document/bytes.hpp"
#include "operations/optimize/images.hpp"

namespace pdf_core {

struct DecodedImage {
  RgbImage image;
  PdfObject colour_space;  // the space the RGB samples are in: DeviceRGB or the image's own
  // True when the RGB samples stand for exactly the colours the image showed; false after a
  // CMYK or calibrated-gray conversion.
  bool exact = true;
};

// The image as RGB, or nothing when it cannot be decoded faithfully: unsupported filters or
// colour spaces, bit depths other than 8, predictors that do not fit the image, too few or
// damaged bytes, more than max_image_pixels pixels. May throw std::bad_alloc.
std::optional<DecodedImage> decode_image(const ImageJob& job);

// For DCTDecode images: what decode_image gives, but only the first `band_rows` rows of every
// `band_period` rows, stacked (bands that would run past the last row left out). Nothing for
// other images and wherever decode_image would give nothing. May throw std::bad_alloc.
std::optional<DecodedImage> decode_jpeg_bands(const ImageJob& job, std::uint32_t band_rows,
                                              std::uint32_t band_period);

// The Decode array as numbers, when it is an even-length array of numbers.
std::optional<std::vector<double>> decode_pairs(const PdfDictionary& dictionary);

// 8-bit RGB from gray (1), RGB (3) or CMYK (4) samples, each component mapped through its
// Decode pair when there is one. RGB samples without pairs are taken over as they are.
RgbImage samples_to_rgb(Bytes samples, std::uint32_t width, std::uint32_t height, int components,
                        const std::vector<double>* pairs);

// Undoes PNG row predictors in place of `rows` rows of `row_bytes` bytes each (every row led by
// its filter byte in `filtered`); false for an unknown filter type.
bool undo_png_predictor(const unsigned char* filtered, unsigned char* out, std::size_t row_bytes, std::size_t rows,
                        std::size_t pixel_bytes);

}  // namespace pdf_core
