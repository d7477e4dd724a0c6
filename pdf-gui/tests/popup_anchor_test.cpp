// The popup anchor: where its popup goes in the window, that it follows a scrolled anchor, takes
// events first without blocking the rest of the window, and keeps its state only while shown.
#include "widgets/popup_anchor.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/screen.hpp"

namespace vintrelsheaf {
namespace {

using Msg = std::string;
using Msgs = std::vector<Msg>;
using toolkit::Point;
using toolkit::Rectangle;
using toolkit::Size;

TEST(PopupAnchor, PlacesThePopupBelowRightAndKeepsItInTheWindow) {
  struct Case {
    std::string what;
    Rectangle anchor;
    Size popup;
    Point at;
  };
  const Size window{400, 300};
  const Case cases[] = {
      {"room enough", {10, 10, 16, 16}, {100, 50}, {28, 28}},
      {"near the right edge", {380, 10, 16, 16}, {100, 50}, {300, 28}},
      {"ending exactly on the right edge", {282, 10, 16, 16}, {100, 50}, {300, 28}},
      {"near the bottom: above the anchor", {10, 280, 16, 16}, {100, 50}, {28, 228}},
      {"ending exactly on the bottom edge", {10, 232, 16, 16}, {100, 50}, {28, 250}},
      {"wider than the window", {10, 10, 16, 16}, {500, 50}, {0, 28}},
      {"taller than the room above", {10, 100, 16, 16}, {100, 290}, {28, 0}},
      {"in the bottom-right corner", {390, 290, 16, 16}, {100, 50}, {300, 238}},
  };
  for (const Case& c : cases) {
    const Point at = popup_position(window, c.anchor, c.popup);
    EXPECT_EQ(at.x, c.at.x) << c.what;
    EXPECT_EQ(at.y, c.at.y) << c.what;
  }
}

// A field of 100 x 20 at the popup's top-left.
toolkit::Element<Msg> field_popup() {
  return toolkit::text_input<Msg>("", "")
      .on_input([](std::string s) { return "typed " + s; })
      .width(100)
      .size(10)
      .padding(5);
}

// A 16 x 16 anchor that says "anchor" when pressed, with a tooltip, 100 px down a scrolled list
// that says "below" for presses on its rows.
toolkit::Element<Msg> page(bool with_popup) {
  std::optional<toolkit::Element<Msg>> popup;
  if (with_popup) popup.emplace(field_popup());
  auto anchor = toolkit::tooltip<Msg>(toolkit::button<Msg>(toolkit::Space(16, 16)).padding(0).on_press("anchor"),
                                      toolkit::text("tip"), toolkit::tip::Position::Top);
  auto row = [](float height) {
    return toolkit::mouse_area<Msg>(toolkit::container<Msg>(toolkit::space()).width(300).height(height))
        .on_press("below");
  };
  return toolkit::scrollable<Msg>(
             toolkit::column<Msg>(row(100), PopupAnchor<Msg>(std::move(anchor), std::move(popup)), row(500)))
      .width(300)
      .height(200);
}

TEST(PopupAnchor, ThePopupTakesItsEventsAndLetsTheOthersThrough) {
  testing::Screen<Msg> screen({300, 200});
  screen.view(page(true));
  // The anchor is at (0, 100): the field starts at (18, 118).
  EXPECT_EQ(screen.click({40, 128}), Msgs{});
  EXPECT_EQ(screen.type("a"), Msgs{"typed a"});
  EXPECT_EQ(screen.click({200, 128}), Msgs{"below"}) << "beside the popup: the page below";
  EXPECT_EQ(screen.click({8, 108}), Msgs{"anchor"}) << "the anchor still takes presses";
}

TEST(PopupAnchor, ThePopupFollowsTheScrolledAnchor) {
  testing::Screen<Msg> screen({300, 200});
  screen.view(page(true));
  screen.move_to({250, 20});
  screen.wheel(1);  // 60 px down
  screen.view(page(true));
  EXPECT_EQ(screen.click({40, 128 - 60}), Msgs{});
  EXPECT_EQ(screen.type("b"), Msgs{"typed b"});
}

TEST(PopupAnchor, ThePopupsStateLivesOnlyWhileItIsShown) {
  testing::Screen<Msg> screen({300, 200});
  screen.view(page(true));
  screen.click({40, 128});
  screen.view(page(true));
  EXPECT_EQ(screen.type("x"), Msgs{"typed x"}) << "the focus survives a rebuild";
  screen.view(page(false));
  EXPECT_EQ(screen.type("y"), Msgs{});
  screen.view(page(true));
  EXPECT_EQ(screen.type("z"), Msgs{}) << "shown again, the field starts unfocused";
}

// The anchor's own overlays (its tooltip) are never offered: a lock cell without a prompt is the
// bare tooltip, not an anchor.
TEST(PopupAnchor, TheAnchorsOwnTooltipNeverShows) {
  for (bool with_popup : {false, true}) {
    testing::Screen<Msg> screen({300, 200});
    screen.view(page(with_popup));
    screen.move_to({8, 108});
    screen.view(page(with_popup));
    const toolkit::Pixels hovered = screen.draw();
    // "tip" would be drawn above the anchor in the window's text colour.
    int ink = 0;
    for (std::uint32_t y = 70; y < 100; ++y)
      for (std::uint32_t x = 0; x < 40; ++x)
        ink += testing::near(hovered.at(x, y), current_palette().body_text, 0.3f);
    EXPECT_EQ(ink, 0) << (with_popup ? "with" : "without") << " a popup";
  }
}

}  // namespace
}  // namespace vintrelsheaf
