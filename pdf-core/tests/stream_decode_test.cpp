// Decoding into memory mapped for a large image: the same bytes as decoding into the heap,
// whatever the image's dictionary promised.
#include <gtest/gtest.h>

#include "pdf_core/stream_codec.hpp"

namespace pdf_core {
namespace {

// A grey image of `width` x `height` samples whose data decodes to `samples`.
PdfStream image_of(const std::string& samples, std::int64_t width, std::int64_t height) {
  PdfStream stream;
  stream.set_data(*flate_compress(samples, 1));
  stream.dict.set("Subtype", PdfObject::name("Image"));
  stream.dict.set("Width", PdfObject::integer(width));
  stream.dict.set("Height", PdfObject::integer(height));
  stream.dict.set("BitsPerComponent", PdfObject::integer(8));
  stream.dict.set("ColorSpace", PdfObject::name("DeviceGray"));
  stream.dict.set("Filter", PdfObject::name("FlateDecode"));
  return stream;
}

std::string samples_of(std::size_t size) {
  std::string samples(size, '\0');
  for (std::size_t i = 0; i < size; ++i) samples[i] = static_cast<char>((i * 7 + i / 4093) & 0xff);
  return samples;
}

TEST(StreamDecode, LargeImagesDecodeAsTheHeapWouldWhateverTheirSizeSays) {
  constexpr std::int64_t width = 1024;
  struct Case {
    const char* what;
    std::size_t samples;
    std::int64_t height;  // as the dictionary gives it
  };
  const Case cases[] = {
      {"as promised", width * 2048, 2048},      {"a page's worth short of the promise", width * 2048 - 4096, 2048},
      {"far less than promised", 5000, 4096},   {"more than promised (the mapping grows)", width * 3000 + 17, 1100},
      {"small: from the heap", width * 64, 64},
  };
  StreamDecoder decoder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string samples = samples_of(c.samples);
    const PdfStream stream = image_of(samples, width, c.height);
    const auto bytes = decoder.decode_bytes(stream, nullptr);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(bytes->size(), samples.size());
    EXPECT_TRUE(bytes->view() == samples);
    // The stream keeps its bytes when they move into a document's stream and the decoder goes.
    PdfStream decoded;
    decoded.set_data(*bytes);
    EXPECT_EQ(decoded.dict.get_integer("Length"), static_cast<std::int64_t>(samples.size()));
    EXPECT_TRUE(decoded.data() == samples);
  }
}

TEST(StreamDecode, DamagedOrTooLargeImagesDecodeAsTheHeapWould) {
  const std::string samples = samples_of(1024 * 2048);
  PdfStream damaged = image_of(samples, 1024, 2048);
  std::string data(damaged.data());
  data.resize(data.size() / 2);
  data += "not flate at all";
  damaged.set_data(data);
  StreamDecoder decoder;
  // Whatever the heap's way makes of damaged data, the mapped way makes the same.
  const auto heap = decoder.decode(damaged, nullptr);
  const auto mapped = decoder.decode_bytes(damaged, nullptr);
  ASSERT_EQ(mapped.has_value(), heap.has_value());
  if (heap) {
    EXPECT_TRUE(mapped->view() == *heap);
  }
  const PdfStream whole = image_of(samples, 1024, 2048);
  EXPECT_FALSE(decoder.decode_bytes(whole, nullptr, samples.size() - 1).has_value());
  // Promised within the limit, decoding past it.
  const PdfStream overlong = image_of(samples, 1024, 1100);
  EXPECT_FALSE(decoder.decode_bytes(overlong, nullptr, 1024 * 1500).has_value());
  // Not a filter this decoder undoes: nothing, as `decode` gives.
  PdfStream jpeg = image_of(samples, 1024, 2048);
  jpeg.dict.set("Filter", PdfObject::name("DCTDecode"));
  EXPECT_FALSE(decoder.decode_bytes(jpeg, nullptr).has_value());
  EXPECT_FALSE(decoder.decode(jpeg, nullptr).has_value());
}

}  // namespace
}  // namespace pdf_core
