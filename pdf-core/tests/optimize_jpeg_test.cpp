// The JPEG codec of the image step: the encoder's settings as a decoder sees them, the scan
// search, and libjpeg errors that come back as results.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "operations/optimize/jpeg_codec.hpp"
#include "optimize_fixtures.hpp"

namespace pdf_core {
namespace {

using fixtures::read_header;

// Each expected pair comes from one sum: (base x scale + 50) / 100 in whole numbers, with 1 as the
// floor. The scale is 200 - 2 x quality from 50 upwards and 5000 / quality below, so quality 40
// gives 125 and entry 63 becomes (418 x 125 + 50) / 100 = 523.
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
  // Quality 1 asked for directly gives the same last entry as the clamped 0 above: (418 x 5000 +
  // 50) / 100 = 20900.
  EXPECT_EQ(scaled_quant_table(1)[63], 20900u);
  // Entries 0 and 63 are the ends of both row order and zigzag order, so they cannot tell the two
  // apart. Index 9 = 1 x 8 + 1 does, and pins the table to row order. The value is (850 + 50) /
  // 100 = 9.
  EXPECT_EQ(scaled_quant_table(75)[9], (17u * 50 + 50) / 100);  // row 2, column 2 of the base table
}

TEST(OptimizeJpeg, EncoderWritesProgressive420JfifAt72DpiWithTheScaledTable) {
  const int width = 61, height = 37;  // odd sizes: partial MCUs at both edges
  const std::string rgb = fixtures::pattern_samples(width, height, 3);
  // Quality 40 is in the list because its table has entries above 255, which have to survive the
  // trip through the file's header.
  for (int quality : {85, 75, 60, 40}) {
    // The scan search may return a differently laid out file, so every header field is checked
    // with it off and on.
    for (bool search : {false, true}) {
      auto jpeg = encode_jpeg(reinterpret_cast<const unsigned char*>(rgb.data()), width, height, {quality, search});
      ASSERT_TRUE(jpeg) << jpeg.error().message();
      const fixtures::JpegHeader header = read_header(*jpeg);
      EXPECT_TRUE(header.progressive);
      EXPECT_EQ(header.components, 3);
      // Luma at 2x2 against chroma at 1x1 is 4:2:0: one chroma sample for each 2x2 block of
      // pixels, and MCUs of 16x16 pixels.
      EXPECT_EQ(header.sampling[0][0], 2);
      EXPECT_EQ(header.sampling[0][1], 2);
      EXPECT_EQ(header.sampling[1][0], 1);
      EXPECT_EQ(header.sampling[2][1], 1);
      EXPECT_TRUE(header.jfif);
      // In JFIF, unit 1 means dots per inch; with unit 0 the two 72s would only state an aspect
      // ratio.
      EXPECT_EQ(header.density_unit, 1);
      EXPECT_EQ(header.x_density, 72);
      EXPECT_EQ(header.y_density, 72);
      EXPECT_EQ(header.restart_interval, 0u);
      // Luma and chroma are both held to the same scaled table; there is no separate, coarser
      // chroma table.
      EXPECT_EQ(header.luma, scaled_quant_table(quality)) << quality;
      EXPECT_EQ(header.chroma, scaled_quant_table(quality)) << quality;
    }
  }
}

// Peak signal-to-noise ratio of decoded samples against the source, in dB.
double psnr(const Bytes& decoded, const std::string& source) {
  // Buffers of different sizes cannot be compared sample by sample, so they score 0 dB, and the
  // loop below never reads past the shorter one.
  if (decoded.size() != source.size()) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    // Plain char may be signed: without the cast a source byte of 200 would be read as -56.
    const double d = static_cast<double>(decoded.data()[i]) - static_cast<unsigned char>(source[i]);
    sum += d * d;
  }
  // The sum over the size is the mean squared error, and the result is 10 log10(255² / error).
  // Samples that are all off by 5 give 65025 / 25 = 2601, about 34 dB. Identical buffers would
  // divide by zero, so 99 stands for a perfect match.
  return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * static_cast<double>(source.size()) / sum);
}

// Finds the worst single sample, where psnr averages over all of them. It stops at the end of the
// shorter buffer and says nothing about a size mismatch; the caller checks width, height and
// components on their own.
int largest_difference(const Bytes& decoded, const std::string& source) {
  int largest = 0;
  for (std::size_t i = 0; i < source.size() && i < decoded.size(); ++i) {
    largest = std::max(largest, std::abs(int{decoded.data()[i]} - static_cast<unsigned char>(source[i])));
  }
  return largest;
}

// Encodes each image twice with the same settings, once with the trellis and once with plain
// rounding. The trellis file must have the expected header, and its decoded picture is judged
// against the source, with the rounded file as the yardstick where the ratio in dB is used.
TEST(OptimizeJpeg, TrellisEncodingsOfEveryLevelKeepTheSettings) {
  struct Image {
    std::string name;
    int width, height;
    std::string rgb;
    // For images of one colour, how far any sample may come back off: there the ratio in dB
    // of a handful of pixels says little. 0: judged by the ratio.
    int max_difference = 0;
  };
  // Builds interleaved RGB rows from a function of x, y and channel. The function must return 0 to
  // 255, since the cast to char keeps the low byte only; the gradient below peaks at 63 x 4 = 252.
  auto make = [](int width, int height, auto pixel) {
    std::string rgb;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) rgb += static_cast<char>(pixel(x, y, c));
      }
    }
    return rgb;
  };
  std::uint32_t seed = 88172645u;
  // A xorshift generator that ignores its coordinates and steps once per sample. The fixed start
  // value makes the noise the same on every run, and it must not be 0, because xorshift never
  // leaves 0.
  auto random_byte = [&seed](int, int, int) {
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    return static_cast<int>(seed & 0xFF);
  };
  std::string grey_as_rgb;
  // Writes each grey sample three times, so R = G = B and the chroma planes carry no detail.
  for (char g : fixtures::pattern_samples(50, 30, 1)) grey_as_rgb.append(3, g);
  // The sizes are chosen around the 16x16 MCU: 17x9 and 33x65 go one pixel past a multiple of 16,
  // and 1x1 is nearly all padding. The flat image has no detail within a block, while noise and
  // sharp edges have a great deal.
  const std::vector<Image> images = {
      {"flat", 40, 24, make(40, 24, [](int, int, int c) { return 70 + 70 * c; }), 3},
      {"gradient", 64, 48,
       make(64, 48, [](int x, int y, int c) { return c == 0   ? x * 4
                                                     : c == 1 ? y * 5
                                                              : 255 - x - y; })},
      {"noise", 48, 32, make(48, 32, random_byte)},
      {"sharp edges", 64, 64,
       make(64, 64, [](int x, int y, int c) { return ((x + 3) / 5 + (y + 2) / 5) % 2 ? 250 - 100 * (c == 2) : 10; })},
      {"1x1", 1, 1, std::string("\xC8\x1E\x5A"), 6},
      {"odd sizes 17x9", 17, 9, fixtures::photo_samples(17, 9)},
      {"odd sizes 33x65", 33, 65, fixtures::photo_samples(33, 65, 1)},
      {"grey made RGB", 50, 30, grey_as_rgb},
      {"photo-like", 256, 160, fixtures::photo_samples(256, 160, 2)},
  };
  struct Level {
    int quality;
    bool search;
  };
  const Level levels[] = {{85, false}, {75, false}, {60, true}, {40, true}};
  for (const Image& image : images) {
    const auto* pixels = reinterpret_cast<const unsigned char*>(image.rgb.data());
    const auto width = static_cast<std::uint32_t>(image.width), height = static_cast<std::uint32_t>(image.height);
    for (const Level& level : levels) {
      const std::string name = image.name + " at " + std::to_string(level.quality);
      auto trellis = encode_jpeg(pixels, width, height, {level.quality, level.search});
      // Only the quantiser differs from the call above, so a gap between the two results is the
      // trellis's doing.
      auto rounded = encode_jpeg(pixels, width, height, {level.quality, level.search, JpegQuantiser::Rounding});
      ASSERT_TRUE(trellis && rounded) << name;
      const fixtures::JpegHeader header = read_header(*trellis);
      ASSERT_TRUE(header.valid) << name;
      // FF C2 is the marker of a progressive Huffman frame. It cannot turn up by chance in the
      // compressed scan data, where an FF byte is followed by 00 or a restart marker.
      EXPECT_NE(trellis->find("\xFF\xC2"), std::string::npos) << name << ": progressive Huffman frame";
      EXPECT_TRUE(header.progressive) << name;
      EXPECT_EQ(header.components, 3) << name;
      EXPECT_EQ(header.sampling[0][0], 2) << name;
      EXPECT_EQ(header.sampling[0][1], 2) << name;
      for (int c = 1; c < 3; ++c) EXPECT_TRUE(header.sampling[c][0] == 1 && header.sampling[c][1] == 1) << name;
      EXPECT_TRUE(header.jfif && header.density_unit == 1 && header.x_density == 72 && header.y_density == 72)
          << name;
      EXPECT_EQ(header.restart_interval, 0u) << name;
      EXPECT_EQ(header.luma, scaled_quant_table(level.quality)) << name;
      EXPECT_EQ(header.chroma, scaled_quant_table(level.quality)) << name;

      auto decoded = decode_jpeg(*trellis, {});
      auto reference = decode_jpeg(*rounded, {});
      ASSERT_TRUE(decoded && reference) << name;
      EXPECT_EQ(decoded->width, width) << name;
      EXPECT_EQ(decoded->height, height) << name;
      EXPECT_EQ(decoded->components, 3) << name;
      // What the trellis drops costs some fidelity, never the picture: a wrong transform,
      // colour conversion or edge would cost far more.
      if (image.max_difference != 0) {
        EXPECT_LE(largest_difference(decoded->samples, image.rgb), image.max_difference) << name;
      } else {
        const double ours = psnr(decoded->samples, image.rgb), theirs = psnr(reference->samples, image.rgb);
        // A margin of 3 dB lets the trellis have about twice the mean squared error of rounding.
        // Comparing with rounding instead of a fixed figure allows for images such as noise, which
        // come back poorly either way.
        EXPECT_GT(ours, theirs - 3.0) << name << ": " << ours << " dB against rounding's " << theirs;
      }
      // The size is compared on the photo-like image alone; for the small synthetic ones no claim
      // is made.
      if (image.name == "photo-like") {
        EXPECT_LE(trellis->size(), rounded->size()) << name;
      }
    }
  }
}

TEST(OptimizeJpeg, EncoderFailuresReadTheSameWithEitherQuantiser) {
  // A full row of real samples, so the too-wide case hands over a buffer that matches its stated
  // 70000x1 size.
  const std::string one_row(70000 * 3, '\x40');
  struct Case {
    std::string name;
    const unsigned char* rgb;
    std::uint32_t width, height;
    std::string text;
  };
  // The zero-width case passes a null pointer, so the size has to be refused before any pixel is
  // read. The last text is libjpeg's own, passed on unchanged.
  const std::vector<Case> cases = {
      {"zero width", nullptr, 0, 10, "cannot encode zero-sized image"},
      {"zero height", reinterpret_cast<const unsigned char*>(one_row.data()), 10, 0,
       "cannot encode zero-sized image"},
      {"wider than JPEG allows", reinterpret_cast<const unsigned char*>(one_row.data()), 70000, 1,
       "Maximum supported image dimension is 65500 pixels"},
  };
  for (const Case& c : cases) {
    for (JpegQuantiser quantiser : {JpegQuantiser::Trellis, JpegQuantiser::Rounding}) {
      auto encoded = encode_jpeg(c.rgb, c.width, c.height, {75, false, quantiser});
      ASSERT_FALSE(encoded) << c.name;
      EXPECT_EQ(encoded.error().message(), c.text) << c.name;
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
  // Equal size is allowed: where no other layout is shorter, the search has nothing to gain.
  EXPECT_LE(searched->size(), plain->size());
  for (int split : jpeg_scan_splits) {
    // Passes the split as a list of one candidate. The full search must do at least as well as
    // each of these single tries, which shows that it weighs all the splits and keeps the best.
    auto single = shortest_scan_layout(*plain, &split, 1);
    ASSERT_TRUE(single);
    EXPECT_LE(single->size(), plain->size());
    EXPECT_LE(searched->size(), single->size()) << split;
  }
  // Another scan layout changes nothing a decoder shows.
  auto a = decode_jpeg(*plain, {});
  auto b = decode_jpeg(*searched, {});
  ASSERT_TRUE(a && b);
  // memcmp reads the same number of bytes from both buffers, so their sizes have to match first.
  ASSERT_EQ(a->samples.size(), b->samples.size());
  EXPECT_EQ(std::memcmp(a->samples.data(), b->samples.data(), a->samples.size()), 0);
}

TEST(OptimizeJpeg, DecodesGrayRgbAndCmyk) {
  const int width = 24, height = 16;
  for (int components : {1, 3, 4}) {
    // A flat image loses next to nothing at quality 95, which allows a tolerance of 2. CMYK
    // inverted on one side only would come back as 55 instead of 200.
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
  // Bands start at rows 0, 64, 128 and so on, and only whole bands of 8 rows count. Height 136
  // ends exactly with the band at 128; height 133 cuts that band short, leaving two bands; height
  // 201 has one row after the band at 192.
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
      // encode_jpeg takes RGB and writes progressive files, so the progressive case has three
      // components; the other cases use the fixture's encoder.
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
    // Cuts the expected bands out of the whole decode. The condition drops a band that does not
    // fit: for height 133, 128 + 8 = 136 is too far.
    for (int row = 0; row + 8 <= c.height; row += 64) {
      expected.append(reinterpret_cast<const char*>(whole->samples.data()) + std::size_t(row) * stride, 8 * stride);
    }
    // The height of a banded decode counts the rows of all bands joined together: 4 x 8 = 32 for a
    // height of 200.
    EXPECT_EQ(bands->height * stride, expected.size()) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bands->samples.data()), bands->samples.size()), expected)
        << c.name;
  }
}

// By default libjpeg ends the process on a fatal error, so reaching the checks at all shows that
// its errors are caught and turned into results.
TEST(OptimizeJpeg, LibjpegErrorsComeBackAsResults) {
  const std::string valid = fixtures::make_jpeg(fixtures::pattern_samples(64, 64, 3), 64, 64, 3, 90);
  struct Case {
    std::string name;
    std::string data;
  };
  // The third case ends just before the first FF DA, the start-of-scan marker, so the headers can
  // be read but there is no picture data.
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
  // The image has 64 x 64 = 4096 pixels, and a limit of 4095 is the largest that must still refuse
  // it.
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
