#pragma once
// zlib streams for the Optimize steps and the Compress option: compression by libdeflate, and bounded inflation that
// stops at the bytes the caller needs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace pdf_core {

// The level of the zlib streams the core makes. libdeflate at 9 comes out as small as zlib at 9
// (a little smaller over the benchmark documents) in well under half its time; the levels above
// it save a few percent more at several times the cost.
inline constexpr int zlib_stream_level = 9;

// One libdeflate compressor; not shared between threads.
class DeflateCompressor {
 public:
  explicit DeflateCompressor(int level = zlib_stream_level);
  ~DeflateCompressor();
  DeflateCompressor(const DeflateCompressor&) = delete;
  DeflateCompressor& operator=(const DeflateCompressor&) = delete;

  // A zlib stream of the bytes; nothing when memory runs out. Throws nothing.
  std::optional<std::string> compress(const void* data, std::size_t size);
  std::optional<std::string> compress(std::string_view bytes) { return compress(bytes.data(), bytes.size()); }
  // The same zlib stream, made in `buffer`, which keeps its room for the next call: a view of it,
  // or nothing when memory runs out.
  std::optional<std::string_view> compress_into(std::string_view bytes, std::string& buffer);

 private:
  ::libdeflate_compressor* compressor_;
};

// Inflates the zlib stream into exactly `size` bytes at `out`. Bytes the stream holds beyond
// those are never produced; a stream that ends sooner, or is damaged before `size` bytes came
// out, gives false.
bool inflate_exactly(std::string_view zlib, unsigned char* out, std::size_t size);

}  // namespace pdf_core
