// A view drawn offscreen the way the window draws it: the program's palette picked by the theme
// flag, Qt's text engine for layout, events sent by hand, frames read back as pixels and kept as
// PNG pictures in the build's test-artefacts folder so that a person can look at them.
#pragma once

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include <gtest/gtest.h>

#include "app/base/theme_palette.hpp"
#include "toolkit/headless.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf::testing {

inline toolkit::HeadlessPlatform& headless_platform() {
  static toolkit::HeadlessPlatform platform;
  return platform;
}

#ifndef VINTRELSHEAF_ARTEFACTS_DIR
#define VINTRELSHEAF_ARTEFACTS_DIR "test-artefacts"
#endif

// Where pictures go: the build's test-artefacts folder.
inline std::filesystem::path artefact_path(const std::string& name) {
  const std::filesystem::path folder = VINTRELSHEAF_ARTEFACTS_DIR;
  std::filesystem::create_directories(folder);
  return folder / name;
}

// Whether every channel of `a` lies within `tolerance` of `b`'s.
inline bool near(toolkit::Color a, toolkit::Color b, float tolerance = 0.03f) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

// A probe of one pixel, at logical coordinates, with a readable failure.
inline ::testing::AssertionResult pixel_is(const toolkit::Pixels& pixels, float x, float y, toolkit::Color expected,
                                           float scale = 1, float tolerance = 0.03f) {
  const toolkit::Color got = pixels.at(static_cast<std::uint32_t>(x * scale), static_cast<std::uint32_t>(y * scale));
  if (near(got, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is rgba(" << got.r << ", " << got.g
                                       << ", " << got.b << ", " << got.a << "), expected rgba(" << expected.r << ", "
                                       << expected.g << ", " << expected.b << ", " << expected.a << ")";
}

template <class Message>
class Screen {
 public:
  explicit Screen(toolkit::Size window, float scale = 1) : ui_(headless_platform().metrics(), window, scale) {}

  void view(toolkit::Element<Message> root) { ui_.rebuild(std::move(root)); }

  std::vector<Message> send(const toolkit::Event& event) {
    last_ = ui_.update(std::span<const toolkit::Event>(&event, 1), cursor_, clipboard_);
    return last_.messages;
  }
  std::vector<Message> move_to(toolkit::Point p) {
    cursor_ = toolkit::Cursor::available(p);
    return send(toolkit::mouse::Event{toolkit::mouse::CursorMoved{p}});
  }
  std::vector<Message> press(toolkit::mouse::Button button = toolkit::mouse::Button::Left) {
    return send(toolkit::mouse::Event{toolkit::mouse::ButtonPressed{button}});
  }
  std::vector<Message> release(toolkit::mouse::Button button = toolkit::mouse::Button::Left) {
    return send(toolkit::mouse::Event{toolkit::mouse::ButtonReleased{button}});
  }
  std::vector<Message> click(toolkit::Point p) {
    std::vector<Message> all = move_to(p);
    for (auto& m : press()) all.push_back(std::move(m));
    for (auto& m : release()) all.push_back(std::move(m));
    return all;
  }
  std::vector<Message> wheel(float lines_down, float lines_right = 0) {
    return send(toolkit::mouse::Event{
        toolkit::mouse::WheelScrolled{{toolkit::mouse::ScrollDelta::Unit::Lines, lines_right, -lines_down}}});
  }
  std::vector<Message> key(toolkit::keyboard::Key key, std::optional<std::string> text = std::nullopt) {
    return send(toolkit::keyboard::Event{toolkit::keyboard::KeyPressed{std::move(key), {}, std::move(text)}});
  }
  std::vector<Message> type(const std::string& text) { return key(toolkit::keyboard::Key::character(text), text); }
  // The cursor shape the view asks for where the cursor is now.
  toolkit::MouseInteraction cursor_shape() { return ui_.mouse_interaction(cursor_); }

  // Tells the widgets a frame is about to be drawn, as the window does before each one, so that
  // widgets which draw the look they recorded then show the current one.
  // What `last()` holds stays the result of the last event a test sent.
  void prepare_frame() {
    const toolkit::Event redraw = toolkit::window::Event{toolkit::window::RedrawRequested{}};
    ui_.update(std::span<const toolkit::Event>(&redraw, 1), cursor_, clipboard_);
  }

  // One frame on the page background of the current theme.
  toolkit::Pixels draw() {
    prepare_frame();
    const ThemePalette& palette = current_palette();
    const toolkit::Theme& theme = is_dark_theme() ? toolkit::Theme::dark() : toolkit::Theme::light();
    return headless_platform().render(
        ui_.window(), ui_.scale_factor(), palette.page_background,
        [&](toolkit::Renderer& r) { ui_.draw(r, theme, toolkit::InheritedStyle{palette.body_text}, cursor_); });
  }
  // Draws a frame and keeps it as test-artefacts/<name>.png.
  toolkit::Pixels picture(const std::string& name) {
    toolkit::Pixels pixels = draw();
    EXPECT_TRUE(pixels.save_png(artefact_path(name + ".png").string())) << name;
    return pixels;
  }

  toolkit::UserInterface<Message>& ui() { return ui_; }
  const toolkit::UpdateResult<Message>& last() const { return last_; }
  toolkit::Cursor cursor() const { return cursor_; }

 private:
  toolkit::MemoryClipboard clipboard_;
  toolkit::UserInterface<Message> ui_;
  toolkit::Cursor cursor_ = toolkit::Cursor::unavailable();
  toolkit::UpdateResult<Message> last_;
};

}  // namespace vintrelsheaf::testing
