#pragma once
// Stream filters: decoding FlateDecode, LZWDecode, ASCII85Decode and ASCIIHexDecode (with the
// predictors of DecodeParms), and Flate compression of unfiltered streams.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pdf_core/model.hpp"

namespace pdf_core {

// Decoded streams larger than this are taken as decompression bombs and left encoded.
inline constexpr std::size_t max_decoded_stream_size = std::size_t{512} << 20;

// Decodes streams; one instance per thread (it owns a private qpdf instance).
class StreamDecoder {
 public:
  StreamDecoder();
  ~StreamDecoder();
  StreamDecoder(const StreamDecoder&) = delete;
  StreamDecoder& operator=(const StreamDecoder&) = delete;

  // The decoded bytes, or nothing when the stream has a filter this decoder leaves alone (image
  // filters such as DCTDecode), damaged data, or decodes beyond `limit`. `document` resolves
  // indirect Filter and DecodeParms values. A stream without filters decodes to its own bytes.
  std::optional<std::string> decode(const PdfStream& stream, const PdfDocument* document,
                                    std::size_t limit = max_decoded_stream_size);

  // Decodes as `decode` does. A large image's samples go into memory mapped for them alone, so
  // that they leave nothing behind in the allocator's heaps once the stream lets go of them.
  std::optional<StreamBytes> decode_bytes(const PdfStream& stream, const PdfDocument* document,
                                          std::size_t limit = max_decoded_stream_size);

  // Decodes as `decode` does and Flate-compresses the decoded bytes as they come, so a large
  // stream is never held decoded: the compressed bytes and the decoded size, or nothing when
  // `decode` would give nothing. The bytes equal `flate_compress` of the decoded form.
  struct Recompressed {
    std::string data;
    std::size_t decoded_size = 0;
  };
  std::optional<Recompressed> decode_compressed(const PdfStream& stream, const PdfDocument* document,
                                                std::size_t limit = max_decoded_stream_size);

 private:
  struct Impl;
  Impl* impl_;
};

// zlib at level 9; nothing on failure.
std::optional<std::string> flate_compress(std::string_view bytes, int level = 9);

}  // namespace pdf_core
