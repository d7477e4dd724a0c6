/*
 * Makes zlib streams with libdeflate in one call each, and inflates a stream to a length the
 * caller already knows. Compression first makes room for libdeflate's worst-case bound, so no call
 * has to be retried with a larger buffer. Inflation tries libdeflate on the whole stream and turns
 * to zlib's slower streaming inflate when that does not succeed.
 */
#include "document/deflate.hpp"

#include "document/bytes.hpp"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace pdf_core {

DeflateCompressor::DeflateCompressor(int level) : compressor_(libdeflate_alloc_compressor(level)) {
  if (!compressor_) throw std::bad_alloc();
}

DeflateCompressor::~DeflateCompressor() { libdeflate_free_compressor(compressor_); }

std::optional<std::string> DeflateCompressor::compress(const void* data, std::size_t size) {
  try {
    // An uninitialised buffer: filling tens of MiB with zeros first costs more than it seems.
    Bytes out = Bytes::allocate(libdeflate_zlib_compress_bound(compressor_, size));
    const std::size_t written = libdeflate_zlib_compress(compressor_, data, size, out.data(), out.size());
    if (written == 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), written);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

std::optional<std::string_view> DeflateCompressor::compress_into(std::string_view bytes, std::string& buffer) {
  try {
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor_, bytes.size());
    // The buffer only grows and is not trimmed to the stream, so the length is in the returned
    // view alone. The next call with the same buffer overwrites what that view shows.
    if (buffer.size() < bound) buffer.resize(bound);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  const std::size_t written =
      libdeflate_zlib_compress(compressor_, bytes.data(), bytes.size(), buffer.data(), buffer.size());
  if (written == 0) return std::nullopt;
  return std::string_view(buffer.data(), written);
}

namespace {

// zlib's streaming inflate, which can stop once the output is full.
bool inflate_prefix(std::string_view zlib, unsigned char* out, std::size_t size) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zlib.data()));
  std::size_t in_left = zlib.size();
  std::size_t out_done = 0;
  bool ok = false;
  for (;;) {
    // zlib counts in uInt, so longer input and output go through in pieces: with a 32-bit uInt, 5
    // GiB of output takes a piece of 4294967295 bytes, then one of 1073741825.
    constexpr std::size_t chunk = std::numeric_limits<uInt>::max();
    if (stream.avail_in == 0 && in_left > 0) {
      stream.avail_in = static_cast<uInt>(std::min(in_left, chunk));
      in_left -= stream.avail_in;
    }
    stream.next_out = out + out_done;
    stream.avail_out = static_cast<uInt>(std::min(size - out_done, chunk));
    const uInt before = stream.avail_out;
    const int status = inflate(&stream, Z_NO_FLUSH);
    out_done += before - stream.avail_out;
    // Tested before the status, so damage after the last wanted byte does not matter.
    if (out_done == size) {
      ok = true;
      break;
    }
    if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR)) break;
    if (status == Z_BUF_ERROR && stream.avail_in == 0 && in_left == 0) break;  // the data ran out
  }
  inflateEnd(&stream);
  return ok;
}

}  // namespace

bool inflate_exactly(std::string_view zlib, unsigned char* out, std::size_t size) {
  if (size == 0) return true;
  // libdeflate is much faster, but only for a stream that holds exactly the bytes wanted.
  libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
  if (decompressor) {
    std::size_t produced = 0;
    const libdeflate_result result =
        libdeflate_zlib_decompress(decompressor, zlib.data(), zlib.size(), out, size, &produced);
    libdeflate_free_decompressor(decompressor);
    // For 100 wanted bytes, a stream of 80 succeeds with 80 produced and gives false; one of 120
    // does not fit, and zlib starts again from the first byte.
    if (result == LIBDEFLATE_SUCCESS) return produced == size;
  }
  return inflate_prefix(zlib, out, size);
}

}  // namespace pdf_core
