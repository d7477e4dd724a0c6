/*
 * Draws an App's view on an off-screen test screen and answers where its texts and boxes landed.
 * The constructor does the work once: it lays the view out, scrolls and clicks as asked, then
 * records what was drawn. Both lookups read only that record, so a changed App needs a new
 * WindowLayout.
 */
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

WindowLayout::WindowLayout(App app, bool at_end, toolkit::Size size, const std::vector<toolkit::Point>& clicks)
    : drawn_(new Drawn) {
  testing::Screen<Message> screen(size);
  screen.view(app_view(app));
  if (at_end) {
    // Over the page, as scrolled_to_end moves the pointer before it turns the wheel.
    screen.move_to({600, 400});
    screen.wheel(100);
  }
  // Clicks come after the scroll, so their points are places in the scrolled view.
  for (const toolkit::Point point : clicks) screen.click(point);
  drawn_->log = testing::record(screen);
}

// Defined here because unique_ptr can delete Drawn only where that type is complete.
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
    // Strictly smaller, so of two boxes with equal area the earlier in the log stays; a 200 x 30
    // field (6000) wins over an 1100 x 700 ground (770000).
    if (!smallest || quad.bounds.width * quad.bounds.height < smallest->width * smallest->height)
      smallest = quad.bounds;
  }
  return smallest;
}

App table_page(Tab page, const std::vector<std::string>& names, std::uint32_t pages) {
  App app = initial_app(AppSettings{}, OutputSettings{},
                        AboutPanel{*toolkit::ImageHandle::from_rgba(1, 1, std::vector<std::uint8_t>(4, 0))});
  app.current = page;
  for (const std::string& name : names) {
    pdf_core::FileInfo file = testing::file_row(name, 1000, pages);
    // For a page without a case here the names are dropped, so callers pass none.
    switch (page) {
      case Tab::Merge: app.merge.list.rows.push_back(file); break;
      case Tab::Mix: app.mix.list.rows.push_back(pdf_core::MixInput{file}); break;
      case Tab::Rotate: app.rotate.list.rows.push_back(file); break;
      case Tab::Extract: app.extract.list.rows.push_back(file); break;
      case Tab::Optimize: app.optimize.list.rows.push_back(OptimizeRow{std::nullopt, file}); break;
      default: break;  // no table
    }
  }
  return app;
}

}  // namespace vintrelsheaf::e2e
