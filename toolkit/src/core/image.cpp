/*
 * Builds the shared, immutable data behind image and SVG handles and gives each an id from one
 * counter that both kinds draw on. Pixels are checked against their dimensions before a handle
 * exists; SVG bytes are copied in without being parsed here. The icons take the same SVG path,
 * each on its first use.
 */
#include "toolkit/image.hpp"

#include <atomic>
#include <string>

namespace toolkit {

namespace {
// Relaxed order is enough: fetch_add alone makes the ids distinct, even across threads, and no
// other data is published through the counter.
std::uint64_t next_id() {
  static std::atomic<std::uint64_t> counter{1};
  return counter.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Expected<ImageHandle> ImageHandle::from_rgba(std::uint32_t width, std::uint32_t height,
                                             std::vector<std::uint8_t> pixels) {
  // Widening the width first makes the whole product 64-bit. A 2 x 3 image needs 24 bytes.
  const std::uint64_t expected = std::uint64_t(width) * height * 4;
  if (pixels.size() != expected)
    return Unexpected{"an RGBA image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels needs " + std::to_string(expected) + " bytes, not " + std::to_string(pixels.size())};
  return ImageHandle(std::make_shared<const Data>(Data{next_id(), width, height, std::move(pixels)}));
}

SvgHandle SvgHandle::from_memory(std::span<const std::uint8_t> bytes) {
  return SvgHandle(std::make_shared<const Data>(Data{next_id(), {bytes.begin(), bytes.end()}}));
}

SvgHandle SvgHandle::from_memory(std::string_view text) {
  // The span overload copies the bytes, so the text only has to live through this call.
  return from_memory(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

namespace icons {

// Drawn on a 16 by 16 grid; every shape is painted, so a tint recolours the whole icon.
const SvgHandle& check() {
  // Built once, so later calls return the same handle with the same id.
  static const SvgHandle handle = SvgHandle::from_memory(
      std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)"
                       R"(<path d="M2.5 8.5 L6.5 12.5 L13.5 3.5" fill="none" stroke="#000" stroke-width="2.4" )"
                       R"(stroke-linecap="round" stroke-linejoin="round"/></svg>)"));
  return handle;
}

const SvgHandle& arrow_down() {
  static const SvgHandle handle = SvgHandle::from_memory(
      std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">)"
                       R"(<path d="M3 5.5 L8 11 L13 5.5 Z" fill="#000"/></svg>)"));
  return handle;
}

}  // namespace icons
}  // namespace toolkit
