// The settings an application's window opens with, and the toolkit settings that apply to all
// its text and drawing.
#pragma once

#include "toolkit/geometry.hpp"
#include "toolkit/text.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace toolkit {

// A window icon: straight-alpha RGBA pixels, row by row.
class Icon {
 public:
  // Nothing unless `rgba` holds exactly width * height * 4 bytes (and the icon is not empty).
  static std::optional<Icon> from_rgba(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height);

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  const std::vector<std::uint8_t>& rgba() const { return rgba_; }

 private:
  Icon(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}
  std::vector<std::uint8_t> rgba_;
  std::uint32_t width_;
  std::uint32_t height_;
};

enum class WindowPosition : std::uint8_t {
  Default,   // where the windowing system puts it
  Centered,  // centred on the screen where the windowing system lets a client choose (X11);
             // Wayland places windows itself
};

// The window never closes by itself: a close request is an event for the application's
// subscription, and only the exit task closes the window.
struct WindowSettings {
  std::string title;
  Size size{1024, 768};  // logical pixels
  std::optional<Size> min_size;
  WindowPosition position = WindowPosition::Default;
  std::optional<Icon> icon;
};

struct Settings {
  // The program's name as the desktop knows its windows: their class on X11 ("Vintrelsheaf",
  // the instance in lower case); "toolkit" when none is given.
  std::string application_name = "toolkit";
  WindowSettings window;
  float default_text_size = DEFAULT_TEXT_SIZE;  // for every text that sets no size
  bool antialiasing = true;                     // smooth edges of shapes
};

// How an application's run ended: normally, or with the reason it could not run.
struct RunResult {
  std::optional<std::string> error;
  explicit operator bool() const { return !error; }
};

}  // namespace toolkit
