// RGBA images from outside data: PNG files decoded pixel for pixel whatever their colour type,
// Lanczos resizing checked on patterns whose result is known, and pixel buffers that do not
// match their size refused before anything can draw past their end.
#include "toolkit/raster.hpp"
#include "toolkit/image.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

using namespace toolkit;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Chunk {
  std::string type;
  Bytes data;
};

void put32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void put_chunk(Bytes& out, const Chunk& chunk) {
  put32(out, std::uint32_t(chunk.data.size()));
  Bytes typed(chunk.type.begin(), chunk.type.end());
  typed.insert(typed.end(), chunk.data.begin(), chunk.data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  put32(out, std::uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A PNG file: the header fields, the filtered scanlines (each with its filter byte) and any
// chunks that go before the image data (a palette, transparency).
Bytes make_png(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour_type,
               const Bytes& scanlines, const std::vector<Chunk>& before_data = {}) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  put32(header, width);
  put32(header, height);
  header.insert(header.end(), {depth, colour_type, 0, 0, 0});
  put_chunk(out, {"IHDR", header});
  for (const Chunk& c : before_data) put_chunk(out, c);
  uLongf size = compressBound(uLong(scanlines.size()));
  Bytes compressed(size);
  compress2(compressed.data(), &size, scanlines.data(), uLong(scanlines.size()), 9);
  compressed.resize(size);
  put_chunk(out, {"IDAT", compressed});
  put_chunk(out, {"IEND", {}});
  return out;
}

// Rows behind filter byte 0 (None).
Bytes unfiltered(const std::vector<Bytes>& rows) {
  Bytes out;
  for (const Bytes& r : rows) {
    out.push_back(0);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// One row behind filter byte 1 (Sub): each byte minus the one a pixel before it.
Bytes sub_filtered(const Bytes& row, std::size_t pixel_bytes) {
  Bytes out = {1};
  for (std::size_t i = 0; i < row.size(); ++i)
    out.push_back(std::uint8_t(row[i] - (i >= pixel_bytes ? row[i - pixel_bytes] : 0)));
  return out;
}

RgbaImage solid(std::uint32_t w, std::uint32_t h, std::array<std::uint8_t, 4> rgba) {
  RgbaImage image{w, h, {}};
  for (std::uint32_t i = 0; i < w * h; ++i) image.pixels.insert(image.pixels.end(), rgba.begin(), rgba.end());
  return image;
}

std::array<std::uint8_t, 4> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = &image.pixels[(std::size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(Png, DecodesEveryColourTypeToStraightRgba) {
  struct Case {
    const char* name;
    Bytes file;
    std::uint32_t width, height;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {"RGBA, a transparent pixel keeping its colour",
       make_png(3, 2, 8, 6,
                unfiltered({{255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0},
                            {1, 2, 3, 4, 200, 201, 202, 203, 0, 0, 0, 255}})),
       3,
       2,
       {255, 0, 0, 255, 0, 255, 0, 128, 10, 20, 30, 0, 1, 2, 3, 4, 200, 201, 202, 203, 0, 0, 0, 255}},
      {"RGB, opaque",
       make_png(2, 1, 8, 2, unfiltered({{9, 8, 7, 250, 128, 0}})),
       2,
       1,
       {9, 8, 7, 255, 250, 128, 0, 255}},
      {"RGB behind the Sub filter",
       make_png(3, 1, 8, 2, sub_filtered({10, 20, 30, 40, 50, 60, 5, 4, 3}, 3)),
       3,
       1,
       {10, 20, 30, 255, 40, 50, 60, 255, 5, 4, 3, 255}},
      {"grey",
       make_png(3, 1, 8, 0, unfiltered({{0, 77, 255}})),
       3,
       1,
       {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255}},
      {"grey with alpha",
       make_png(2, 1, 8, 4, unfiltered({{100, 0, 200, 50}})),
       2,
       1,
       {100, 100, 100, 0, 200, 200, 200, 50}},
      {"palette with transparency",
       make_png(3, 1, 8, 3, unfiltered({{2, 0, 1}}),
                {{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}}, {"tRNS", {255, 0}}}),
       3,
       1,
       {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 0}},
      {"two-bit palette, four pixels a byte",
       make_png(4, 1, 2, 3, unfiltered({{0b00011011}}), {{"PLTE", {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}}}),
       4,
       1,
       {1, 1, 1, 255, 2, 2, 2, 255, 3, 3, 3, 255, 4, 4, 4, 255}},
      {"16-bit RGBA",
       make_png(1, 1, 16, 6, unfiltered({{0x12, 0x12, 0x34, 0x34, 0xAB, 0xAB, 0xFF, 0xFF}})),
       1,
       1,
       {0x12, 0x34, 0xAB, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected<RgbaImage> image = decode_png(c.file);
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    EXPECT_EQ(image->pixels, c.expected);
  }
}

TEST(Png, RefusesWhatIsNotAWholePng) {
  const Bytes good = make_png(2, 2, 8, 6, unfiltered({Bytes(8, 7), Bytes(8, 9)}));
  Bytes truncated(good.begin(), good.begin() + 45);
  Bytes corrupt = good;
  corrupt[45] ^= 0xFF;  // inside the compressed image data
  struct Case {
    const char* name;
    Bytes file;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"another format", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
      {"only the signature", Bytes(good.begin(), good.begin() + 8)},
      {"cut inside the image data", truncated},
      {"damaged image data", corrupt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Expected<RgbaImage> image = decode_png(c.file);
    EXPECT_FALSE(image);
    EXPECT_FALSE(image.error().empty());
  }
}

TEST(Lanczos, KnownPatterns) {
  // A flat colour stays that colour at any size: the weights sum to one.
  for (auto [w, h] : {std::pair(7u, 3u), std::pair(40u, 25u), std::pair(1u, 1u)}) {
    const Expected<RgbaImage> r = resize_lanczos3(solid(16, 10, {30, 160, 250, 200}), w, h);
    ASSERT_TRUE(r);
    for (std::uint32_t y = 0; y < h; ++y)
      for (std::uint32_t x = 0; x < w; ++x)
        ASSERT_EQ(pixel(*r, x, y), (std::array<std::uint8_t, 4>{30, 160, 250, 200})) << x << ", " << y;
  }

  // The same size gives the same pixels back.
  RgbaImage noise{5, 4, {}};
  for (std::uint32_t i = 0; i < 5 * 4 * 4; ++i) noise.pixels.push_back(std::uint8_t(i % 4 == 3 ? 255 : i * 37 % 256));
  const Expected<RgbaImage> same = resize_lanczos3(noise, 5, 4);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->pixels, noise.pixels);

  // A ramp shrunk by 4 stays a ramp: away from the edges each pixel is the mean of the four
  // it covers (the kernel is symmetric), 4x + 1.5.
  RgbaImage ramp{256, 1, {}};
  for (int x = 0; x < 256; ++x) ramp.pixels.insert(ramp.pixels.end(), {std::uint8_t(x), 0, 0, 255});
  const Expected<RgbaImage> quarter = resize_lanczos3(ramp, 64, 1);
  ASSERT_TRUE(quarter);
  for (std::uint32_t x = 3; x < 61; ++x) EXPECT_NEAR(pixel(*quarter, x, 0)[0], 4 * x + 1.5, 0.5) << x;

  // One-pixel stripes shrunk by two average out to grey.
  RgbaImage stripes{32, 2, {}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 32; ++x) {
      const std::uint8_t v = x % 2 ? 255 : 0;
      stripes.pixels.insert(stripes.pixels.end(), {v, v, v, 255});
    }
  const Expected<RgbaImage> grey = resize_lanczos3(stripes, 16, 1);
  ASSERT_TRUE(grey);
  for (std::uint32_t x = 3; x < 13; ++x) EXPECT_NEAR(pixel(*grey, x, 0)[0], 127.5, 0.5) << x;

  // Its negative lobe: a bright dot enlarged is ringed darker than the grey around it, as a
  // bilinear or box filter never does; the ringing is clamped into the byte range.
  RgbaImage dot = solid(9, 1, {128, 128, 128, 255});
  std::fill_n(&dot.pixels[4 * 4], 3, std::uint8_t(255));
  const Expected<RgbaImage> big = resize_lanczos3(dot, 36, 1);
  ASSERT_TRUE(big);
  std::uint8_t darkest = 255, brightest = 0;
  for (std::uint32_t x = 0; x < 36; ++x) {
    darkest = std::min(darkest, pixel(*big, x, 0)[0]);
    brightest = std::max(brightest, pixel(*big, x, 0)[0]);
  }
  EXPECT_LT(darkest, 120);
  EXPECT_GT(brightest, 240);
}

TEST(Lanczos, TransparentPixelsLendNoColour) {
  // Opaque red beside transparent black: every pixel that keeps some alpha is pure red.
  RgbaImage edge{8, 1, {}};
  for (int x = 0; x < 8; ++x) {
    const bool red = x < 4;
    edge.pixels.insert(edge.pixels.end(), {std::uint8_t(red ? 255 : 0), 0, 0, std::uint8_t(red ? 255 : 0)});
  }
  const Expected<RgbaImage> half = resize_lanczos3(edge, 4, 1);
  ASSERT_TRUE(half);
  EXPECT_EQ(pixel(*half, 0, 0), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
  for (std::uint32_t x = 0; x < 4; ++x) {
    const auto p = pixel(*half, x, 0);
    if (p[3] > 0) {
      EXPECT_EQ((std::array<std::uint8_t, 3>{p[0], p[1], p[2]}), (std::array<std::uint8_t, 3>{255, 0, 0})) << x;
    }
  }
  EXPECT_EQ(pixel(*half, 3, 0)[3], 0) << "the far side stays transparent";
}

TEST(Lanczos, RefusesEmptyTargetsAndMismatchedPixels) {
  EXPECT_FALSE(resize_lanczos3(solid(4, 4, {0, 0, 0, 255}), 0, 4));
  EXPECT_FALSE(resize_lanczos3(solid(4, 4, {0, 0, 0, 255}), 4, 0));
  EXPECT_FALSE(resize_lanczos3(RgbaImage{}, 4, 4));
  RgbaImage short_by_one = solid(4, 4, {0, 0, 0, 255});
  short_by_one.pixels.pop_back();
  const Expected<RgbaImage> refused = resize_lanczos3(short_by_one, 2, 2);
  EXPECT_FALSE(refused);
  EXPECT_FALSE(refused.error().empty());
}

// Drawing reads width x height x 4 bytes: a buffer of any other size is refused, never kept.
TEST(ImageHandle, RefusesPixelsThatDoNotMatchTheSize) {
  struct Case {
    std::uint32_t width, height;
    std::size_t bytes;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {2, 2, 16, true}, {2, 2, 15, false}, {2, 2, 17, false},        {3, 1, 16, false},
      {1, 1, 0, false}, {0, 0, 0, true},   {65536, 65536, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.bytes));
    const Expected<ImageHandle> handle = ImageHandle::from_rgba(c.width, c.height, Bytes(c.bytes, 0x7f));
    ASSERT_EQ(bool(handle), c.accepted) << handle.error();
    if (c.accepted) {
      EXPECT_EQ(handle->pixels().size(), c.bytes);
    } else {
      EXPECT_FALSE(handle.error().empty());
    }
  }
}
