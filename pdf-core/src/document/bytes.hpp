#pragma once
// A heap buffer of bytes that is not zero-filled first (pixel buffers are written whole), owned
// through malloc so that buffers the C codecs allocate can be adopted as they are.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace pdf_core {

class Bytes {
 public:
  Bytes() = default;
  // Throws std::bad_alloc when the memory is not there.
  static Bytes allocate(std::size_t size);
  // Takes over a buffer allocated with malloc.
  static Bytes adopt(unsigned char* data, std::size_t size) { return Bytes(data, size); }

  unsigned char* data() { return data_.get(); }
  const unsigned char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }

 private:
  struct Free {
    void operator()(unsigned char* p) const noexcept { std::free(p); }
  };
  Bytes(unsigned char* data, std::size_t size) : data_(data), size_(size) {}
  std::unique_ptr<unsigned char, Free> data_;
  std::size_t size_ = 0;
};

// 8-bit RGB pixels, rows top to bottom, no padding.
struct RgbImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  Bytes pixels;
};

}  // namespace pdf_core
