// The fast path of the Compress option: plain Flate streams are recompressed in memory, anything
// else (and anything too large or damaged) goes the streaming way, and every stream ends up
// holding the bytes it held before.
#include "document/stream_recompress.hpp"

#include <gtest/gtest.h>

#include "document/output_options.hpp"

namespace pdf_core {
namespace {

PdfStream stream_of(std::string data, std::optional<PdfObject> filter, std::optional<PdfObject> parms = {}) {
  PdfStream stream;
  stream.set_data(std::move(data));
  if (filter) stream.dict.set("Filter", std::move(*filter));
  if (parms) stream.dict.set("DecodeParms", std::move(*parms));
  return stream;
}

std::string text_of(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i)
    text += "BT /F1 12 Tf 72 " + std::to_string(i % 700) + " Td (line " + std::to_string(i) + ") Tj ET\n";
  return text;
}

TEST(StreamRecompress, OnlyPlainFlateTakesTheFastPath) {
  const PdfDictionary predictor{{"Predictor", PdfObject::integer(12)}, {"Columns", PdfObject::integer(3)}};
  struct Case {
    const char* what;
    std::optional<PdfObject> filter, parms;
    bool plain;
  };
  const std::vector<Case> cases = {
      {"FlateDecode", PdfObject::name("FlateDecode"), {}, true},
      {"abbreviated", PdfObject::name("Fl"), {}, true},
      {"one-filter chain", PdfArray{PdfObject::name("FlateDecode")}, {}, true},
      {"null parameters", PdfArray{PdfObject::name("FlateDecode")}, PdfArray{PdfObject()}, true},
      {"predictor", PdfObject::name("FlateDecode"), predictor, false},
      {"predictor in a chain", PdfArray{PdfObject::name("FlateDecode")}, PdfArray{predictor}, false},
      {"two filters", PdfArray{PdfObject::name("FlateDecode"), PdfObject::name("ASCII85Decode")}, {}, false},
      {"LZW", PdfObject::name("LZWDecode"), {}, false},
      {"no filter", {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(is_plain_flate(stream_of("x", c.filter, c.parms)), c.plain);
  }
}

TEST(StreamRecompress, CompressKeepsEveryStreamsBytesWhicheverPathItTakes) {
  const std::string text = text_of(20000);
  // Decodes past the in-memory limit; blank, so that zlib's passes over it are quick.
  const std::string large(StreamRecompressor::in_memory_limit + 4096, ' ');
  ASSERT_GT(large.size(), StreamRecompressor::in_memory_limit);
  std::string truncated = *flate_compress(text, 6);
  truncated.resize(truncated.size() / 2);
  struct Case {
    const char* what;
    PdfStream stream;
  };
  const std::vector<Case> cases = {
      {"plain Flate at a low level", stream_of(*flate_compress(text, 1), PdfObject::name("FlateDecode"))},
      {"one-filter chain", stream_of(*flate_compress(text, 1), PdfArray{PdfObject::name("FlateDecode")})},
      {"larger than memory holds decoded", stream_of(*flate_compress(large, 1), PdfObject::name("FlateDecode"))},
      {"truncated", stream_of(truncated, PdfObject::name("FlateDecode"))},
      {"not filtered", stream_of(text, std::nullopt)},
  };
  StreamDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What the stream held, as the streaming path reads it (a truncated stream holds what can be
    // recovered of it, or stays as it is).
    const std::optional<std::string> held = decoder.decode(c.stream, nullptr);
    const auto streamed = decoder.decode_compressed(c.stream, nullptr);
    PdfDocument document;
    document.set({1, 0}, c.stream);
    ASSERT_TRUE(apply_output_options(document, Compression::Compress, PdfVersion::V1_5, {}).ok());
    const PdfStream& result = *document.get({1, 0})->as_stream();
    if (!held) {
      EXPECT_EQ(result, c.stream);
      continue;
    }
    EXPECT_EQ(result.dict.get_name("Filter"), std::optional<std::string_view>("FlateDecode"));
    EXPECT_EQ(decoder.decode(result, nullptr), held);
    // As small as zlib at the same level makes it, give or take a few bytes.
    ASSERT_TRUE(streamed);
    EXPECT_LE(result.data().size(), streamed->data.size() + streamed->data.size() / 200);
  }
}

// Compress never makes a stream longer than it is stored: one compressed better than the
// recompression would do it stays byte for byte as it was, while one stored unfiltered or
// compressed poorly still shrinks, and one whose data does not compress is stored decoded.
TEST(StreamRecompress, CompressKeepsAStreamStoredShorterThanItsRecompression) {
  const std::string text = text_of(2000);
  // Past the in-memory limit, so that the streaming path recompresses it.
  const std::string large = text_of(StreamRecompressor::in_memory_limit / 40);
  ASSERT_GT(large.size(), StreamRecompressor::in_memory_limit);
  DeflateCompressor best(12);
  std::string noise;
  for (std::uint32_t x = 1; noise.size() < 3000;) {
    x = x * 1103515245 + 12345;
    noise.push_back(static_cast<char>(x >> 23));
  }
  std::string hex;
  constexpr std::string_view digits = "0123456789ABCDEF";
  for (const unsigned char byte : text) {
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  hex += '>';
  enum class Outcome { AsStored, Shrinks, Decoded };
  struct Case {
    const char* what;
    PdfStream stream;
    Outcome outcome;
  };
  const std::vector<Case> cases = {
      {"Flate at the highest level", stream_of(*best.compress(text), PdfObject::name("FlateDecode")),
       Outcome::AsStored},
      {"the same as a one-filter chain", stream_of(*best.compress(text), PdfArray{PdfObject::name("FlateDecode")}),
       Outcome::AsStored},
      {"Flate at the highest level, larger than memory holds decoded",
       stream_of(*best.compress(large), PdfObject::name("FlateDecode")), Outcome::AsStored},
      {"Flate at a poor level", stream_of(*flate_compress(text, 1), PdfObject::name("FlateDecode")),
       Outcome::Shrinks},
      {"hexadecimal text", stream_of(hex, PdfObject::name("ASCIIHexDecode")), Outcome::Shrinks},
      {"not filtered", stream_of(text, std::nullopt), Outcome::Shrinks},
      {"Flate of data that does not compress", stream_of(*flate_compress(noise, 9), PdfObject::name("FlateDecode")),
       Outcome::Decoded},
  };
  StreamDecoder decoder;
  StreamRecompressor recompressor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> held = decoder.decode(c.stream, nullptr);
    ASSERT_TRUE(held);
    PdfDocument document;
    document.set({1, 0}, c.stream);
    ASSERT_TRUE(apply_output_options(document, Compression::Compress, PdfVersion::V1_5, {}).ok());
    const PdfStream& result = *document.get({1, 0})->as_stream();
    EXPECT_EQ(decoder.decode(result, nullptr), held);
    switch (c.outcome) {
      case Outcome::AsStored: {
        EXPECT_EQ(result, c.stream);
        // The case holds only while recompressing, the way Compress does it, makes the stream longer.
        auto again = recompressor.recompress(c.stream);
        if (!again) again = decoder.decode_compressed(c.stream, nullptr);
        ASSERT_TRUE(again);
        EXPECT_GT(again->data.size(), c.stream.data().size());
        break;
      }
      case Outcome::Shrinks:
        EXPECT_EQ(result.dict.get_name("Filter"), std::optional<std::string_view>("FlateDecode"));
        EXPECT_LT(result.data().size(), c.stream.data().size());
        break;
      case Outcome::Decoded:
        EXPECT_FALSE(result.dict.has("Filter"));
        EXPECT_EQ(result.data(), *held);
        EXPECT_LT(result.data().size(), c.stream.data().size());
        break;
    }
  }
}

}  // namespace
}  // namespace pdf_core
