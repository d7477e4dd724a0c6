/*
 * Inflates a stream that passes `is_plain_flate` into a buffer kept from call to call, then
 * deflates the bytes again. Each failure is answered with an empty result, so the caller can take
 * another path. The decompressor and the buffer are state that `recompress` changes, so calls on
 * one object must not overlap.
 */
#include "document/stream_recompress.hpp"

#include <libdeflate.h>

#include <algorithm>
#include <new>

namespace pdf_core {

namespace {

bool is_flate_name(const PdfObject& object) { return object.is_name("FlateDecode") || object.is_name("Fl"); }

bool is_null_or_absent(const PdfObject* object) { return !object || object->is_null(); }

}  // namespace

bool is_plain_flate(const PdfStream& stream) {
  const PdfObject* filter = stream.dict.get("Filter");
  if (!filter) return false;
  const PdfObject* parms = stream.dict.get("DecodeParms");
  if (const PdfArray* chain = filter->as_array()) {
    if (chain->size() != 1 || !is_flate_name(chain->front())) return false;
    // With an array of filters, `[]` and `[null]` count as no parameters; a dictionary inside the
    // array, even an empty one, does not.
    if (const PdfArray* parm_list = parms ? parms->as_array() : nullptr) {
      return parm_list->empty() || (parm_list->size() == 1 && parm_list->front().is_null());
    }
    return is_null_or_absent(parms);
  }
  return is_flate_name(*filter) && is_null_or_absent(parms);
}

StreamRecompressor::StreamRecompressor()
    : compressor_(zlib_stream_level), decompressor_(libdeflate_alloc_decompressor()) {
  // The destructor does not run when a constructor throws, but here there is no decompressor to
  // free.
  if (!decompressor_) throw std::bad_alloc();
}

StreamRecompressor::~StreamRecompressor() { libdeflate_free_decompressor(decompressor_); }

std::optional<StreamDecoder::Recompressed> StreamRecompressor::recompress(const PdfStream& stream) {
  if (!is_plain_flate(stream)) return std::nullopt;
  const std::string_view stored = stream.data();
  try {
    // Text and vector content inflates to a few times its size; the buffer grows until the
    // stream fits or passes the limit.
    std::size_t capacity =
        std::max(decoded_.size(), std::min(in_memory_limit, std::max<std::size_t>(stored.size() * 4, 4096)));
    for (;;) {
      // Allocation replaces the buffer, so each try decodes from the first byte again. A larger
      // buffer left by an earlier stream is used whole.
      if (decoded_.size() < capacity) decoded_ = Bytes::allocate(capacity);
      std::size_t produced = 0;
      const libdeflate_result result = libdeflate_zlib_decompress(decompressor_, stored.data(), stored.size(),
                                                                  decoded_.data(), decoded_.size(), &produced);
      if (result == LIBDEFLATE_SUCCESS) {
        auto packed = compressor_.compress(decoded_.data(), produced);
        if (!packed) return std::nullopt;
        return StreamDecoder::Recompressed{std::move(*packed), produced};
      }
      // Damaged or truncated data is left to qpdf's decoder, which recovers what it can.
      if (result != LIBDEFLATE_INSUFFICIENT_SPACE || decoded_.size() >= in_memory_limit) return std::nullopt;
      // From 4096 the next tries take 16384, then 65536, and so on, capped at the limit.
      capacity = std::min(in_memory_limit, decoded_.size() * 4);
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace pdf_core
