#pragma once
// Where the program's window puts what it shows, asked of the shell's own view: the App laid out
// and drawn without a window, at the window's size, in this process's language and with the
// window's text engine, so that a flow clicks an element where the view puts it rather than at a
// number worked out by hand.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "toolkit/geometry.hpp"

namespace vintrelsheaf::e2e {

class WindowLayout {
 public:
  // `app` as a window of `size` (the default 1100 x 700) shows it, scrolled to the page's end when
  // `at_end`, once the pointer has clicked at each of `clicks` (a pick list opened shows its menu).
  explicit WindowLayout(App app, bool at_end = false, toolkit::Size size = {1100, 700},
                        const std::vector<toolkit::Point>& clicks = {});
  ~WindowLayout();
  WindowLayout(const WindowLayout&) = delete;
  WindowLayout& operator=(const WindowLayout&) = delete;

  // The place of the first text drawn as `content` and the room it was given; nothing when no
  // text reads so.
  std::optional<toolkit::Rectangle> text(const std::string& content) const;
  // The smallest box (a filled quad: a button, a field, a row) drawn around `point`.
  std::optional<toolkit::Rectangle> box_around(toolkit::Point point) const;

 private:
  struct Drawn;
  std::unique_ptr<Drawn> drawn_;
};

// The tool page `page` (a page with a file table: Merge, Mix, Rotate, Extract or Optimize) shown
// with the default settings, its table holding rows named `names` of `pages` pages each.
App table_page(Tab page, const std::vector<std::string>& names, std::uint32_t pages = 10);

}  // namespace vintrelsheaf::e2e
