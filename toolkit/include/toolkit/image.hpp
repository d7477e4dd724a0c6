// Shared, immutable handles to RGBA images and SVG documents. Copying a handle is cheap; the
// renderer caches what it derives from a handle by the handle's id.
#pragma once

#include "toolkit/expected.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace toolkit {

class ImageHandle {
 public:
  // Straight-alpha RGBA pixels, row by row. Refused unless `pixels` holds exactly
  // width * height * 4 bytes: drawing reads that many.
  static Expected<ImageHandle> from_rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels);

  std::uint64_t id() const { return data_->id; }
  std::uint32_t width() const { return data_->width; }
  std::uint32_t height() const { return data_->height; }
  std::span<const std::uint8_t> pixels() const { return data_->pixels; }
  friend bool operator==(const ImageHandle& a, const ImageHandle& b) { return a.id() == b.id(); }

 private:
  struct Data {
    std::uint64_t id;
    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> pixels;
  };
  explicit ImageHandle(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
  std::shared_ptr<const Data> data_;
};

class SvgHandle {
 public:
  // An SVG document held in memory (the bytes are copied once).
  static SvgHandle from_memory(std::span<const std::uint8_t> bytes);
  static SvgHandle from_memory(std::string_view text);

  std::uint64_t id() const { return data_->id; }
  std::span<const std::uint8_t> bytes() const { return data_->bytes; }
  friend bool operator==(const SvgHandle& a, const SvgHandle& b) { return a.id() == b.id(); }

 private:
  struct Data {
    std::uint64_t id;
    std::vector<std::uint8_t> bytes;
  };
  explicit SvgHandle(std::shared_ptr<const Data> d) : data_(std::move(d)) {}
  std::shared_ptr<const Data> data_;
};

// Small monochrome icons drawn by the toolkit itself, meant to be drawn tinted.
namespace icons {
const SvgHandle& check();       // the check mark of checkboxes
const SvgHandle& arrow_down();  // the down arrow of pick lists and drop-down buttons
}  // namespace icons

}  // namespace toolkit
