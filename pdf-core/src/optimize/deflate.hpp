#pragma once
// zlib streams for the Optimize steps: compression by libdeflate, and bounded inflation that
// stops at the bytes the caller needs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace pdf_core {

// The strongest libdeflate level; its output is an ordinary zlib stream.
inline constexpr int strongest_deflate_level = 12;

// One libdeflate compressor; not shared between threads.
class DeflateCompressor {
 public:
  explicit DeflateCompressor(int level = strongest_deflate_level);
  ~DeflateCompressor();
  DeflateCompressor(const DeflateCompressor&) = delete;
  DeflateCompressor& operator=(const DeflateCompressor&) = delete;

  // A zlib stream of the bytes; nothing when memory runs out. Throws nothing.
  std::optional<std::string> compress(const void* data, std::size_t size);
  std::optional<std::string> compress(std::string_view bytes) { return compress(bytes.data(), bytes.size()); }

 private:
  ::libdeflate_compressor* compressor_;
};

// Inflates the zlib stream into exactly `size` bytes at `out`. Bytes the stream holds beyond
// those are never produced; a stream that ends sooner, or is damaged before `size` bytes came
// out, gives false.
bool inflate_exactly(std::string_view zlib, unsigned char* out, std::size_t size);

}  // namespace pdf_core
