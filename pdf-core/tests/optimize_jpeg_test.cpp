// The JPEG codec of the image step: the encoder's settings as a decoder sees them, the scan
// search, and libjpeg errors that come back as results.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "operations/optimize/jpeg_codec.hpp"
#include "optimize_fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::read_header;

TEST(OptimizeJpeg, QuantisationTableFollowsTheQualityRule) {
  struct Case {
    int quality;
    unsigned int first, last;  // entries 0 (base 16) and 63 (base 418)
  };
  const std::vector<Case> cases = {
      {50, 16, 418},    // scale 100: the base table itself
      {75, 8, 209},     // scale 50
      {85, 5, 125},     // scale 30: (16 x 30 + 50) / 100
      {40, 20, 523},    // scale 125: entries above 255 stay
      {100, 1, 1},      // scale 0: every entry at least 1
      {0, 800, 20900},  // clamped to quality 1, scale 5000
      {250, 1, 1},      // clamped to 100
  };
  for (const Case& c : cases) {
    const auto table = scaled_quant_table(c.quality);
    EXPECT_EQ(table[0], c.first) << c.quality;
    EXPECT_EQ(table[63], c.last) << c.quality;
    for (std::size_t i = 0; i < 64; ++i) EXPECT_GE(table[i], 1u);
  }
  EXPECT_EQ(scaled_quant_table(1)[63], 20900u);
  EXPECT_EQ(scaled_quant_table(75)[9], (17u * 50 + 50) / 100);  // row 2, column 2 of the base table
}

TEST(OptimizeJpeg, EncoderWritesProgressive420JfifAt72DpiWithTheScaledTable) {
  const int width = 61, height = 37;  // odd sizes: partial MCUs at both edges
  const std::string rgb = fixtures::pattern_samples(width, height, 3);
  for (int quality : {85, 75, 60, 40}) {
    for (bool search : {false, true}) {
      auto jpeg = encode_jpeg(reinterpret_cast<const unsigned char*>(rgb.data()), width, height, {quality, search});
      ASSERT_TRUE(jpeg) << jpeg.error().message();
      const fixtures::JpegHeader header = read_header(*jpeg);
      EXPECT_TRUE(header.progressive);
      EXPECT_EQ(header.components, 3);
      EXPECT_EQ(header.sampling[0][0], 2);
      EXPECT_EQ(header.sampling[0][1], 2);
      EXPECT_EQ(header.sampling[1][0], 1);
      EXPECT_EQ(header.sampling[2][1], 1);
      EXPECT_TRUE(header.jfif);
      EXPECT_EQ(header.density_unit, 1);
      EXPECT_EQ(header.x_density, 72);
      EXPECT_EQ(header.y_density, 72);
      EXPECT_EQ(header.restart_interval, 0u);
      EXPECT_EQ(header.luma, scaled_quant_table(quality)) << quality;
      EXPECT_EQ(header.chroma, scaled_quant_table(quality)) << quality;
    }
  }
}

TEST(OptimizeJpeg, ScanSearchKeepsTheShortestLosslessLayout) {
  const int width = 160, height = 120;
  const std::string rgb = fixtures::pattern_samples(width, height, 3, 4);
  const auto* pixels = reinterpret_cast<const unsigned char*>(rgb.data());
  auto plain = encode_jpeg(pixels, width, height, {60, false});
  auto searched = encode_jpeg(pixels, width, height, {60, true});
  ASSERT_TRUE(plain && searched);
  EXPECT_LE(searched->size(), plain->size());
  for (int split : jpeg_scan_splits) {
    auto single = shortest_scan_layout(*plain, &split, 1);
    ASSERT_TRUE(single);
    EXPECT_LE(single->size(), plain->size());
    EXPECT_LE(searched->size(), single->size()) << split;
  }
  // Another scan layout changes nothing a decoder shows.
  auto a = decode_jpeg(*plain, {});
  auto b = decode_jpeg(*searched, {});
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->samples.size(), b->samples.size());
  EXPECT_EQ(std::memcmp(a->samples.data(), b->samples.data(), a->samples.size()), 0);
}

TEST(OptimizeJpeg, DecodesGrayRgbAndCmyk) {
  const int width = 24, height = 16;
  for (int components : {1, 3, 4}) {
    const std::string samples = fixtures::flat_samples(width, height, components, 200);
    auto decoded = decode_jpeg(fixtures::make_jpeg(samples, width, height, components, 95), {});
    ASSERT_TRUE(decoded) << components << ": " << decoded.error().message();
    EXPECT_EQ(decoded->components, components);
    EXPECT_EQ(decoded->width, 24u);
    EXPECT_EQ(decoded->height, 16u);
    for (std::size_t i = 0; i < decoded->samples.size(); ++i) EXPECT_NEAR(decoded->samples.data()[i], 200, 2);
  }
}

TEST(OptimizeJpeg, BandsAreTheRowsOfTheWholeDecode) {
  // Skipped rows must not change the rows decoded after them: subsampled chroma and progressive
  // scans are where a decoder that skips could go wrong. Heights put the last band inside,
  // exactly at and just past the end.
  struct Case {
    std::string name;
    int components;
    int height;
    bool progressive;
  };
  const std::vector<Case> cases = {
      {"gray", 1, 200, false},
      {"rgb 4:2:0", 3, 200, false},
      {"rgb, band at the very end", 3, 136, false},
      {"rgb, last band cut off", 3, 133, false},
      {"cmyk", 4, 150, false},
      {"progressive 4:2:0", 3, 201, true},
      {"one band", 3, 64, false},
  };
  const int width = 72;
  for (const Case& c : cases) {
    const std::string samples = fixtures::pattern_samples(width, c.height, c.components, 3);
    std::string jpeg;
    if (c.progressive) {
      auto encoded =
          encode_jpeg(reinterpret_cast<const unsigned char*>(samples.data()), width, c.height, {80, false});
      ASSERT_TRUE(encoded) << c.name;
      jpeg = *encoded;
    } else {
      jpeg = fixtures::make_jpeg(samples, width, c.height, c.components, 80);
    }
    const auto whole = decode_jpeg(jpeg, {});
    JpegDecodeOptions banded;
    banded.band_rows = 8;
    banded.band_period = 64;
    const auto bands = decode_jpeg(jpeg, banded);
    ASSERT_TRUE(whole && bands) << c.name;
    const std::size_t stride = std::size_t{whole->width} * static_cast<std::size_t>(c.components);
    std::string expected;
    for (int row = 0; row + 8 <= c.height; row += 64) {
      expected.append(reinterpret_cast<const char*>(whole->samples.data()) + std::size_t(row) * stride, 8 * stride);
    }
    EXPECT_EQ(bands->height * stride, expected.size()) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bands->samples.data()), bands->samples.size()), expected)
        << c.name;
  }
}

TEST(OptimizeJpeg, LibjpegErrorsComeBackAsResults) {
  const std::string valid = fixtures::make_jpeg(fixtures::pattern_samples(64, 64, 3), 64, 64, 3, 90);
  struct Case {
    std::string name;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"not a JPEG", "definitely not a JPEG file"},
      {"empty", ""},
      {"headers only", valid.substr(0, valid.find("\xFF\xDA"))},
      {"garbled and cut short", fixtures::corrupt_jpeg(64, 64)},
  };
  for (const Case& c : cases) {
    auto decoded = decode_jpeg(c.data, {});
    ASSERT_FALSE(decoded) << c.name;
    EXPECT_FALSE(decoded.error().message().empty()) << c.name;
  }
  // The limit is checked from the header, before any pixel buffer exists.
  JpegDecodeOptions small;
  small.max_pixels = 64 * 64 - 1;
  EXPECT_FALSE(decode_jpeg(valid, small));

  const std::string one_row(70000 * 3, '\x40');
  auto too_wide = encode_jpeg(reinterpret_cast<const unsigned char*>(one_row.data()), 70000, 1, {75, false});
  ASSERT_FALSE(too_wide);
  EXPECT_NE(too_wide.error().message().find("65500"), std::string::npos) << too_wide.error().message();
  auto empty = encode_jpeg(nullptr, 0, 10, {75, false});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error().message(), "cannot encode zero-sized image");
  // The codec still works after all of these.
  EXPECT_TRUE(decode_jpeg(valid, {}));
}

}  // namespace
}  // namespace pdf_core
