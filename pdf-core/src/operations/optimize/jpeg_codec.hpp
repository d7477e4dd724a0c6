#pragma once
// JPEG through libjpeg: decoding image data and progressive encoding of 8-bit RGB. libjpeg
// reports errors by a long jump; here they come back as ordinary results.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/bytes.hpp"
#include "pdf_core/error.hpp"

namespace pdf_core {

// The luminance and chrominance quantisation base table, natural (row by row) order.
extern const std::array<unsigned int, 64> jpeg_base_quant_table;

// The base table scaled by the IJG rule for a quality (clamped to 1..100): 5000 / q below 50,
// else 200 - 2q, each entry (base x scale + 50) / 100 kept within 1..32767.
std::array<unsigned int, 64> scaled_quant_table(int quality);

// The luma AC split points the scan search tries; 5 is the standard progression's.
inline constexpr std::array<int, 5> jpeg_scan_splits = {2, 8, 5, 12, 18};

// How the AC coefficients are quantised: by trellis quantisation, or by rounding each to the
// nearest step as libjpeg's own encoder does (the encoder's way before it had a trellis, kept
// for comparison).
enum class JpegQuantiser { Trellis, Rounding };

struct JpegEncodeSettings {
  int quality = 75;
  // Try a progressive scan script per split point and keep the shortest file.
  bool search_scans = false;
  JpegQuantiser quantiser = JpegQuantiser::Trellis;
};

// Progressive JPEG (YCbCr, 4:2:0, optimised Huffman tables, JFIF at 72 x 72 dpi, no restart
// markers) of `width` x `height` RGB pixels. Fails with the encoder's message.
Result<std::string> encode_jpeg(const unsigned char* rgb, std::uint32_t width, std::uint32_t height,
                                const JpegEncodeSettings& settings);

// Re-encodes three-component JPEG data losslessly with the progressive script of each split
// point and returns the shortest of those files and the original.
Result<std::string> shortest_scan_layout(std::string_view jpeg, const int* splits, std::size_t count);

struct JpegDecodeOptions {
  // DecodeParms ColorTransform: -1 lets the file's markers decide, 0 none, 1 YCbCr or YCCK.
  int color_transform = -1;
  std::uint64_t max_pixels = 0;  // 0: no limit
  // When band_period is set, only the first band_rows rows of every band_period rows are decoded
  // (bands that would run past the last row are left out) and come back stacked; the rows in
  // between are skipped, which spares their colour conversion and inverse transforms.
  std::uint32_t band_rows = 0;
  std::uint32_t band_period = 0;
};

struct JpegPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;  // rows in `samples`: fewer than the image's when decoded in bands
  int components = 0;        // 1 gray, 3 RGB, 4 CMYK
  Bytes samples;
};

// The header's size and component count, without decoding.
struct JpegInfo {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int components = 0;
  bool progressive = false;
};
Result<JpegInfo> read_jpeg_info(std::string_view jpeg);

// Decoded samples: gray, RGB or CMYK. Damaged data (even data libjpeg only warns about), more
// pixels than allowed and unsupported component counts fail.
Result<JpegPixels> decode_jpeg(std::string_view jpeg, const JpegDecodeOptions& options);

}  // namespace pdf_core
