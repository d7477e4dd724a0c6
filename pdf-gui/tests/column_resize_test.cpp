// The column resize handle on its own: the grab zone around its divider, drags measured from the
// press, the cursor it asks for, its divider's colours and its layout.
#include "widgets/list_view/column_resize.hpp"

#include <gtest/gtest.h>

#include <string>

#include "app/base/theme_palette.hpp"
#include "support/screen.hpp"

namespace vintrelsheaf {
namespace {

using Msg = std::string;
using Msgs = std::vector<Msg>;
using testing::pixel_is;
using toolkit::MouseInteraction;

// A 100 x 30 header cell that sorts when pressed and shows a pointer, in its handle, then more
// room.
toolkit::Element<Msg> header(float thickness = 2) {
  auto cell = toolkit::mouse_area<Msg>(toolkit::container<Msg>(toolkit::space()).width(toolkit::Fill).height(30))
                  .on_press("sort")
                  .interaction(MouseInteraction::Pointer);
  // The offset is cut to whole pixels for the message, so a drag by 40 reads "drag 40"; "end" is
  // the message sent on release.
  auto handle = ColumnResize<Msg>(
      std::move(cell), [](float d) { return "drag " + std::to_string(int(d)); }, "end", thickness);
  return toolkit::row<Msg>(
      toolkit::container<Msg>(std::move(handle)).width(100),
      toolkit::mouse_area<Msg>(toolkit::container<Msg>(toolkit::space()).width(100).height(30)).on_press("next"));
}

TEST(ColumnResize, PressesWithinFivePixelsOfTheDividerStartADragInsteadOfASort) {
  struct Case {
    float x;
    Msgs press;
  };
  // The divider covers 98 to 100; the zone 93 to 105.
  const Case cases[] = {{95, {}}, {97, {}}, {103, {}}, {104.9f, {}}, {92, {"sort"}}, {50, {"sort"}}, {106, {"next"}}};
  // Each case gets its own screen, so no drag or hover is left over from the one before.
  for (const Case& c : cases) {
    testing::Screen<Msg> screen({300, 30});
    screen.view(header());
    screen.move_to({c.x, 15});
    // An empty list means the handle took the press and kept it from the cell, whose "sort" would
    // otherwise arrive. The two checks below follow from it: only such a press may lead to "drag
    // 20" and "end".
    EXPECT_EQ(screen.press(), c.press) << c.x;
    const Msgs moved = screen.move_to({c.x + 20, 15});
    EXPECT_EQ(moved, c.press.empty() ? Msgs{"drag 20"} : Msgs{}) << c.x;
    EXPECT_EQ(screen.release(), c.press.empty() ? Msgs{"end"} : Msgs{}) << c.x;
  }
}

TEST(ColumnResize, OffsetsAreMeasuredFromThePressAndAReleaseEndsTheDragAnywhere) {
  testing::Screen<Msg> screen({300, 100});
  screen.view(header());
  screen.move_to({99, 15});
  screen.press();
  EXPECT_EQ(screen.move_to({139, 15}), Msgs{"drag 40"});
  // 129 - 99 = 30 from the press, where counting from the last move would give 129 - 139 = -10. At
  // y = 80 the pointer is below the 30-px header.
  EXPECT_EQ(screen.move_to({129, 80}), Msgs{"drag 30"}) << "never -10, and off the header too";
  EXPECT_EQ(screen.release(), Msgs{"end"});
  // With the drag over, moving across the header sends nothing.
  EXPECT_EQ(screen.move_to({160, 15}), Msgs{});
  // A press and release without a move ends a drag that changed nothing.
  screen.move_to({99, 15});
  EXPECT_EQ(screen.press(), Msgs{});
  EXPECT_EQ(screen.release(), Msgs{"end"});
}

TEST(ColumnResize, OtherButtonsDoNothing) {
  testing::Screen<Msg> screen({300, 30});
  screen.view(header());
  screen.move_to({99, 15});
  // The pointer is on the divider, so a left press here would start a drag; the right one starts
  // neither a drag nor a sort.
  EXPECT_EQ(screen.press(toolkit::mouse::Button::Right), Msgs{});
  EXPECT_EQ(screen.move_to({120, 15}), Msgs{});
  EXPECT_EQ(screen.release(toolkit::mouse::Button::Right), Msgs{});
}

TEST(ColumnResize, ShowsTheResizeCursorOverItsZoneAndThroughAWholeDrag) {
  testing::Screen<Msg> screen({300, 100});
  screen.view(header());
  screen.move_to({50, 15});
  EXPECT_EQ(screen.cursor_shape(), MouseInteraction::Pointer) << "the cell's own cursor";
  screen.move_to({96, 15});
  EXPECT_TRUE(screen.last().redraw_requested) << "entering the zone lights the divider";
  EXPECT_EQ(screen.cursor_shape(), MouseInteraction::ResizingHorizontally);
  screen.press();
  screen.move_to({200, 90});
  EXPECT_EQ(screen.cursor_shape(), MouseInteraction::ResizingHorizontally) << "dragging, far from the zone";
  screen.release();
  // The pointer is still at (200, 90), below the header, so once the drag lets go of the cursor
  // nothing there asks for one.
  EXPECT_EQ(screen.cursor_shape(), MouseInteraction::None);
}

TEST(ColumnResize, TheDividerIsUnseenUntilHoveredOrDragged) {
  for (Theme theme : {Theme::Light, Theme::Dark}) {
    set_theme(theme);
    const ThemePalette& p = current_palette();
    // At scale 2 the divider from 98 to 100 covers device pixels 196 to 199. The samples at 98.2
    // and 99.7 hit the first and last of them, and 97.7 hits 195, just outside.
    testing::Screen<Msg> screen({300, 30}, 2);
    screen.view(header());
    // At rest the divider has the header's background colour; the test cell has no fill, so the
    // page's background shows beside it.
    EXPECT_TRUE(pixel_is(screen.draw(), 99, 15, p.header_background, 2));
    screen.move_to({96, 15});
    toolkit::Pixels hovered = screen.draw();
    EXPECT_TRUE(pixel_is(hovered, 98.2f, 15, p.accent, 2));
    EXPECT_TRUE(pixel_is(hovered, 99.7f, 15, p.accent, 2));
    EXPECT_TRUE(pixel_is(hovered, 97.7f, 15, p.page_background, 2)) << "exactly 2 px wide";
    screen.press();
    screen.move_to({150, 15});
    EXPECT_TRUE(pixel_is(screen.draw(), 99, 15, p.accent, 2)) << "lit while dragging";
  }
  // The theme is process-wide and the loop ends on Dark, so it is put back for the tests that
  // follow.
  set_theme(Theme::Light);
}

TEST(ColumnResize, LaysTheCellOutNarrowerByTheDivider) {
  testing::Screen<Msg> screen({300, 30});
  screen.view(header(2));
  // From the row to its first container, then to the handle inside it; the handle's own first
  // child is the cell.
  const toolkit::Node& handle = screen.ui().layout().children[0].children[0];
  EXPECT_EQ(handle.size.width, 100);
  // 100 less the 2-px divider: the cell ends where the divider begins, while the handle keeps the
  // full column width.
  EXPECT_EQ(handle.children[0].size.width, 98);
  EXPECT_EQ(handle.children[0].size.height, 30);
}

}  // namespace
}  // namespace vintrelsheaf
