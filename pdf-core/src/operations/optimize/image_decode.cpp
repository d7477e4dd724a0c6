// Decoding one image job: which images can be decoded faithfully, and their pixels.

#include "operations/optimize/image_decode.hpp"

#include <cstring>

#include "document/deflate.hpp"
#include "operations/optimize/jpeg_codec.hpp"

namespace pdf_core {

namespace {

// A value that must be an integer when present: the default when absent, nothing when it
// holds anything else.
std::optional<std::int64_t> integer_or(const PdfDictionary& dict, std::string_view key, std::int64_t fallback) {
  const PdfObject* value = dict.get(key);
  if (!value) return fallback;
  return value->as_integer();
}

// A filter's parameters: the DecodeParms dictionary, or the first entry of a DecodeParms array.
const PdfDictionary* decode_parms(const PdfDictionary& dict, bool& valid) {
  // A null result alone is ambiguous: with valid true it means there are no parameters and
  // defaults apply, with valid false that the entry cannot be used and the image must be given up.
  valid = true;
  const PdfObject* parms = dict.get("DecodeParms");
  if (!parms || parms->is_null()) return nullptr;
  if (const PdfArray* array = parms->as_array()) {
    if (array->size() != 1) {
      // An empty array counts as no parameters, while several entries cannot belong to the single
      // filter accepted here.
      valid = array->empty();
      return nullptr;
    }
    parms = &array->front();
    if (parms->is_null()) return nullptr;
  }
  const PdfDictionary* result = parms->as_dictionary();
  if (!result) valid = false;
  return result;
}

// One filter at most: a name, or an array of one name.
bool single_filter(const PdfDictionary& dict) {
  // No filter at all also passes, since unfiltered samples can be read directly.
  const PdfObject* filter = dict.get("Filter");
  if (!filter || filter->is_name()) return true;
  const PdfArray* array = filter->as_array();
  return array && array->size() == 1 && array->front().is_name();
}

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Both sides must be positive and fit 32 bits before the casts, and the area is multiplied in 64
// bits so that it cannot wrap below the limit. Later buffer sizes rest on these checks.
std::optional<Size> image_size(const PdfDictionary& dict) {
  const std::optional<std::int64_t> width = dict.get_integer("Width");
  const std::optional<std::int64_t> height = dict.get_integer("Height");
  if (!width || !height || *width <= 0 || *height <= 0 || *width > 0xFFFFFFFF || *height > 0xFFFFFFFF) {
    return std::nullopt;
  }
  const Size size{static_cast<std::uint32_t>(*width), static_cast<std::uint32_t>(*height)};
  if (std::uint64_t{size.width} * size.height > max_image_pixels) return std::nullopt;
  return size;
}

// Only an integer other than 8 is refused; an absent or non-integer depth passes.
bool eight_bits(const PdfDictionary& dict) {
  const PdfObject* bits = dict.get("BitsPerComponent");
  return !bits || !bits->is_integer() || *bits->as_integer() == 8;
}

// Zero marks a family the plain path does not take, so calibrated and ICC spaces are left alone
// there.
int device_components(std::string_view family) {
  if (family == "DeviceGray") return 1;
  if (family == "DeviceRGB") return 3;
  if (family == "DeviceCMYK") return 4;
  return 0;
}

// The samples of a Flate or unfiltered image, exactly width x height x components bytes.
std::optional<Bytes> plain_samples(const ImageJob& job, Size size, int components) {
  const std::size_t row_bytes = std::size_t{size.width} * static_cast<std::size_t>(components);
  const std::size_t needed = row_bytes * size.height;
  // Checked before allocating, because the copy below reads exactly the needed bytes. Longer data
  // is accepted and its tail ignored.
  if (!job.dictionary.has("Filter") && job.data.size() < needed) return std::nullopt;
  Bytes samples = Bytes::allocate(needed);
  if (!job.dictionary.has("Filter")) {
    std::memcpy(samples.data(), job.data.view().data(), needed);
    return samples;
  }
  bool parms_valid = true;
  const PdfDictionary* parms = decode_parms(job.dictionary, parms_valid);
  if (!parms_valid) return std::nullopt;
  std::int64_t predictor = 1;
  if (parms) {
    const auto p = integer_or(*parms, "Predictor", 1);
    if (!p) return std::nullopt;
    predictor = *p;
  }
  // Without parameters the predictor is still 1, so beyond this branch parms is not null.
  if (predictor == 1) {
    if (!inflate_exactly(job.data.view(), samples.data(), needed)) return std::nullopt;
    return samples;
  }
  // The predictor must describe this very image.
  const auto colors = integer_or(*parms, "Colors", 1);
  // An absent entry takes its default, so an RGB image must state Colors 3 and its real Columns. A
  // value that is not an integer gives an empty optional, which compares unequal and is refused as
  // well.
  const auto bits = integer_or(*parms, "BitsPerComponent", 8);
  const auto columns = integer_or(*parms, "Columns", 1);
  if (colors != components || bits != 8 || columns != std::int64_t{size.width}) return std::nullopt;
  if (predictor == 2) {
    if (!inflate_exactly(job.data.view(), samples.data(), needed)) return std::nullopt;
    for (std::size_t r = 0; r < size.height; ++r) {
      unsigned char* row = samples.data() + r * row_bytes;
      // Each byte was stored as the difference from the same component one pixel to the left, so
      // the first pixel of a row stands as it is. Going left to right adds to values already
      // restored, modulo 256: 250 followed by a stored 10 gives 4.
      for (std::size_t i = static_cast<std::size_t>(components); i < row_bytes; ++i) {
        row[i] = static_cast<unsigned char>(row[i] + row[i - static_cast<std::size_t>(components)]);
      }
    }
    return samples;
  }
  if (predictor < 10 || predictor > 15) return std::nullopt;
  // Each row carries one extra leading byte naming its filter: a 100 pixel wide RGB row takes 301
  // bytes here and 300 in samples. The rows' own bytes choose the filter, so 10 to 15 are all
  // handled alike.
  Bytes filtered = Bytes::allocate((row_bytes + 1) * size.height);
  if (!inflate_exactly(job.data.view(), filtered.data(), filtered.size())) return std::nullopt;
  if (!undo_png_predictor(filtered.data(), samples.data(), row_bytes, size.height,
                          static_cast<std::size_t>(components))) {
    return std::nullopt;
  }
  return samples;
}

// The cheap dictionary checks come before any sample buffer is allocated. Gray and RGB count as
// exact, while CMYK does not because its conversion changes the colour space.
std::optional<DecodedImage> decode_plain(const ImageJob& job) {
  const int components = device_components(job.colour.family);
  if (components == 0 || !eight_bits(job.dictionary) || !single_filter(job.dictionary)) return std::nullopt;
  const std::optional<Size> size = image_size(job.dictionary);
  if (!size) return std::nullopt;
  std::optional<Bytes> samples = plain_samples(job, *size, components);
  if (!samples) return std::nullopt;
  const auto pairs = decode_pairs(job.dictionary);
  DecodedImage decoded{
      samples_to_rgb(std::move(*samples), size->width, size->height, components, pairs ? &*pairs : nullptr),
      PdfObject::name("DeviceRGB"), components != 4};
  return decoded;
}

// The colour spaces whose JPEG data can be recoded, when their component count is the JPEG's.
bool jpeg_colour_supported(const ImageColour& colour, int components) {
  static constexpr std::string_view families[] = {"DeviceGray", "DeviceRGB", "DeviceCMYK",
                                                  "CalGray",    "CalRGB",    "ICCBased"};
  for (std::string_view family : families) {
    // The family alone is not enough: a one-component JPEG labelled DeviceRGB is refused, since
    // its samples would be read with the wrong meaning.
    if (colour.family == family) return colour.components == components;
  }
  return false;
}

// Serves both whole images, for which decode_image passes 0 for both band values, and the sampled
// bands of decode_jpeg_bands.
std::optional<DecodedImage> decode_dct(const ImageJob& job, std::uint32_t band_rows, std::uint32_t band_period) {
  if (!single_filter(job.dictionary) || !eight_bits(job.dictionary)) return std::nullopt;
  const std::optional<Size> size = image_size(job.dictionary);
  if (!size) return std::nullopt;
  bool parms_valid = true;
  const PdfDictionary* parms = decode_parms(job.dictionary, parms_valid);
  if (!parms_valid) return std::nullopt;
  JpegDecodeOptions options;
  options.max_pixels = max_image_pixels;
  options.band_rows = band_rows;
  options.band_period = band_period;
  if (parms) {
    // An absent ColorTransform becomes -1, which stays distinct from an explicit 0 or 1 when
    // handed to the decoder.
    const auto transform = integer_or(*parms, "ColorTransform", -1);
    if (!transform || *transform < -1 || *transform > 1) return std::nullopt;
    options.color_transform = static_cast<int>(*transform);
  }
  // Cheap checks first: the header alone tells whether the image fits its dictionary.
  const Result<JpegInfo> info = read_jpeg_info(job.data.view());
  // The dictionary must agree with the JPEG header on both sides, so the size limit checked above
  // also holds for the real pixels.
  if (!info || info->width != size->width || info->height != size->height ||
      !jpeg_colour_supported(job.colour, info->components)) {
    return std::nullopt;
  }
  Result<JpegPixels> pixels = decode_jpeg(job.data.view(), options);
  if (!pixels) return std::nullopt;
  const auto pairs = decode_pairs(job.dictionary);
  DecodedImage decoded;
  // The size comes from the decoded pixels, not the dictionary, because a band decode returns
  // fewer rows than the image has.
  decoded.image = samples_to_rgb(std::move(pixels->samples), pixels->width, pixels->height, pixels->components,
                                 pairs ? &*pairs : nullptr);
  // RGB-like calibrated spaces keep describing the samples; the rest become device RGB.
  const std::string_view family = job.colour.family;
  // Only three-component samples can stay in their own space. CalGray, or an ICC space with one or
  // four components, has been expanded or converted to RGB, so its original space no longer fits;
  // it is labelled DeviceRGB and marked inexact.
  const bool own_space = pixels->components == 3 && (family == "CalRGB" || family == "ICCBased");
  decoded.colour_space = own_space ? job.colour.original : PdfObject::name("DeviceRGB");
  decoded.exact = family == "DeviceGray" || family == "DeviceRGB" || own_space;
  return decoded;
}

}  // namespace

std::optional<DecodedImage> decode_image(const ImageJob& job) {
  if (!job.filter || *job.filter == "FlateDecode") {
    // A Filter entry without a usable name leaves job.filter empty. Such data must not be mistaken
    // for unfiltered samples.
    if (job.filter.has_value() != job.dictionary.has("Filter")) return std::nullopt;
    return decode_plain(job);
  }
  if (*job.filter == "DCTDecode") return decode_dct(job, 0, 0);
  return std::nullopt;
}

// Flate and unfiltered images are turned away, as only the JPEG path can decode selected bands.
std::optional<DecodedImage> decode_jpeg_bands(const ImageJob& job, std::uint32_t band_rows,
                                              std::uint32_t band_period) {
  if (!job.filter || *job.filter != "DCTDecode") return std::nullopt;
  return decode_dct(job, band_rows, band_period);
}

}  // namespace pdf_core
