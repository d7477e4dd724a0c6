#pragma once
// The Compress output option on one stream, the fast way: a stream stored as plain Flate data
// is inflated and deflated again in memory by libdeflate at level 9,
// whose output is as small as zlib's at that level and comes several times sooner. Streams
// outside that case, and ones too large to hold decoded, are left to StreamDecoder's streaming
// path.

#include <optional>
#include <string>
#include <string_view>

#include "document/bytes.hpp"
#include "document/deflate.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/stream_codec.hpp"

struct libdeflate_decompressor;

namespace pdf_core {

// One per thread: it keeps a decode buffer between streams.
class StreamRecompressor {
 public:
  // The largest decoded stream held in memory; larger ones take the streaming path. Each thread
  // holds up to about three times this at once (decoded, compressed, the stream as stored).
  static constexpr std::size_t in_memory_limit = std::size_t{4} << 20;

  StreamRecompressor();
  ~StreamRecompressor();
  StreamRecompressor(const StreamRecompressor&) = delete;
  StreamRecompressor& operator=(const StreamRecompressor&) = delete;

  // The stream's decoded bytes compressed again, with their decoded size; nothing when its
  // filter is not plain Flate, when the data is damaged, or when it decodes past
  // the in-memory limit.
  std::optional<StreamDecoder::Recompressed> recompress(const PdfStream& stream);

  // The bytes compressed; nothing when memory runs out.
  std::optional<std::string> compress(std::string_view bytes) { return compressor_.compress(bytes); }

 private:
  DeflateCompressor compressor_;
  ::libdeflate_decompressor* decompressor_;
  Bytes decoded_;  // reused from stream to stream
};

// True when the stream's filter is FlateDecode alone, without parameters that change the data.
bool is_plain_flate(const PdfStream& stream);

}  // namespace pdf_core
