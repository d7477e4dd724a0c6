// A headless platform: Qt's text engine and an offscreen canvas, with no window. It measures
// text for layout and draws frames into RGBA pixels (tests, benchmarks, thumbnails). It starts
// Qt's application (a widgets one, so that dialogs can open as well) on the offscreen platform
// when no application runs yet.
#pragma once

#include "toolkit/function_ref.hpp"
#include "toolkit/renderer.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace toolkit {

struct Pixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;  // straight alpha, row by row

  Color at(std::uint32_t x, std::uint32_t y) const;
  // Writes a PNG file; false when it cannot be written.
  bool save_png(const std::string& path) const;
};

class HeadlessPlatform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform();
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  const Metrics& metrics() const;
  // Draws one frame of `size` logical pixels at `scale_factor` onto `background`.
  Pixels render(Size size, float scale_factor, Color background, FunctionRef<void(Renderer&)> draw);
  // The same into a canvas kept between calls, without reading the pixels back (benchmarks).
  void draw(Size size, float scale_factor, Color background, FunctionRef<void(Renderer&)> draw);
  // Ends a frame: cached text layouts and rasters not used since the last call are dropped.
  void end_frame();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace toolkit
