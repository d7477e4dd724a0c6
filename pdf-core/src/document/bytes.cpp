#include "document/bytes.hpp"

#include <sys/mman.h>

namespace pdf_core {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

}  // namespace

Bytes Bytes::allocate(std::size_t size) {
  if (size < 2 * huge_page) {
    void* data = std::malloc(size == 0 ? 1 : size);
    if (!data) throw std::bad_alloc();
    return Bytes(static_cast<unsigned char*>(data), size);
  }
  // Pixel buffers of many MiB are written once from end to end: in huge pages that costs one
  // page fault per 2 MiB instead of one per 4 KiB.
  const std::size_t rounded = (size + huge_page - 1) / huge_page * huge_page;
  void* data = std::aligned_alloc(huge_page, rounded);
  if (!data) throw std::bad_alloc();
  ::madvise(data, rounded, MADV_HUGEPAGE);
  return Bytes(static_cast<unsigned char*>(data), size);
}

}  // namespace pdf_core
