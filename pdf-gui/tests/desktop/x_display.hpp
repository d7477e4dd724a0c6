#pragma once
// A virtual X server (Xvfb) of the test's own, and a connection to it for what a person sees and
// does there: finding a window by its title, reading its pixels, clicking, typing and pressing
// keys (through xdotool, whose events reach the program as a real user's would), asking a
// window to close as a window manager's close button does or destroying it, and reading the class
// and icons the desktop knows it by.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "desktop/process.hpp"
#include "toolkit/headless.hpp"

namespace desktop {

// Waits until `done` holds, looking again every few milliseconds; false when `limit` passed first.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30));

class XServer {
 public:
  // Starts Xvfb on a free display with one 1600 x 1000 screen of 24-bit colour. `why_not()` tells
  // what failed when it could not start.
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool started() const { return !display_.empty(); }
  const std::string& why_not() const { return why_not_; }
  // ":N"
  const std::string& display() const { return display_; }

 private:
  Process server_;
  std::string display_;
  std::string why_not_;
};

struct WindowGeometry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

using WindowId = unsigned long;

// One of a window's icons as the desktop reads it: its size and its pixels, 0xAARRGGBB, row by row.
struct WindowIcon {
  unsigned long width = 0;
  unsigned long height = 0;
  std::vector<std::uint32_t> argb;
};

class Display {
 public:
  explicit Display(std::string display);
  ~Display();
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool connected() const;
  const std::string& name() const { return name_; }

  // The mapped top-level windows whose title is exactly `title`.
  std::vector<WindowId> windows_titled(const std::string& title) const;
  // The first mapped window titled `title` that is not in `except`, once one is there.
  std::optional<WindowId> wait_for_window(const std::string& title, std::chrono::milliseconds limit,
                                          const std::vector<WindowId>& except = {}) const;
  std::optional<WindowGeometry> geometry(WindowId window) const;
  // The window's pixels as they are on the screen now (what overlaps it included), all of them or
  // the `width` x `height` area at `x`, `y`.
  std::optional<toolkit::Pixels> capture(WindowId window) const;
  std::optional<toolkit::Pixels> capture(WindowId window, int x, int y, int width, int height) const;

  // Asks the window to close, as a window manager does for its close button.
  bool request_close(WindowId window) const;
  // Destroys the window, as another client may (a window manager, a tool such as xdotool).
  bool destroy(WindowId window) const;
  // What the desktop knows the window by: its class hint (instance and class) and its icons.
  std::optional<std::pair<std::string, std::string>> window_class(WindowId window) const;
  std::vector<WindowIcon> window_icons(WindowId window) const;
  // The smallest size the window lets a window manager give it (its WM_NORMAL_HINTS), if it sets one.
  std::optional<std::pair<int, int>> minimum_size(WindowId window) const;

  // Real input through the XTEST extension (xdotool): the pointer moved to window coordinates
  // and the left button clicked; keys such as "ctrl+o" or "Return" pressed; text typed.
  bool focus(WindowId window) const;
  bool click(WindowId window, float x, float y) const;
  bool move_pointer(WindowId window, float x, float y) const;
  bool key(const std::string& combination) const;
  // Asks for a new size, as a person dragging the window's corner would.
  bool resize(WindowId window, int width, int height) const;
  bool type(const std::string& text) const;

 private:
  bool xdotool(std::vector<std::string> args) const;
  std::string name_;
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace desktop
