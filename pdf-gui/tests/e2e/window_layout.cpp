#include "e2e/window_layout.hpp"

#include <cstdint>
#include <utility>
#include <vector>

#include "app/view.hpp"
#include "main/translation/translations.hpp"
#include "support/draw_log.hpp"
#include "support/table_rows.hpp"

namespace vintrelsheaf::e2e {

struct WindowLayout::Drawn {
  testing::DrawLog log;
};

WindowLayout::WindowLayout(App app, bool at_end, toolkit::Size size) : drawn_(new Drawn) {
  testing::Screen<Message> screen(size);
  screen.view(app_view(app));
  if (at_end) {
    // Over the page, as scrolled_to_end moves the pointer before it turns the wheel.
    screen.move_to({600, 400});
    screen.wheel(100);
  }
  drawn_->log = testing::record(screen);
}

WindowLayout::~WindowLayout() = default;

std::optional<toolkit::Rectangle> WindowLayout::text(const std::string& content) const {
  const testing::DrawnText* found = drawn_->log.text(content);
  if (!found) return std::nullopt;
  return toolkit::Rectangle{found->position.x, found->position.y, found->bounds.width, found->bounds.height};
}

std::optional<toolkit::Rectangle> WindowLayout::box_around(toolkit::Point point) const {
  std::optional<toolkit::Rectangle> smallest;
  for (const testing::DrawnQuad& quad : drawn_->log.quads) {
    if (!quad.bounds.contains(point)) continue;
    if (!smallest || quad.bounds.width * quad.bounds.height < smallest->width * smallest->height)
      smallest = quad.bounds;
  }
  return smallest;
}

App merge_page(const std::vector<std::string>& names) {
  App app = initial_app(AppSettings{}, OutputSettings{},
                        AboutPanel{*toolkit::ImageHandle::from_rgba(1, 1, std::vector<std::uint8_t>(4, 0))});
  app.current = Tab::Merge;
  for (const std::string& name : names) app.merge.list.rows.push_back(testing::file_row(name));
  return app;
}

}  // namespace vintrelsheaf::e2e
