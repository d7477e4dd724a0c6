/*
 * Builds small widget trees, lays them out in a test harness and compares the resulting sizes and
 * rectangles with numbers worked out by hand. Table cases run through one loop that makes a new
 * harness for each, hands it the built view, and reads the root node's size and the bounds of its
 * direct children. The other tests set up a harness themselves to look deeper into the tree, or
 * call the limit and rounding arithmetic directly. Views of plain spaces keep most expected
 * numbers free of font metrics.
 */
#include "harness.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using testing::Harness;
using Msg = int;

Space box(Length w, Length h) { return Space(w, h); }

// Takes direct children only, in tree order. To check a nested level, pass the inner node, as the
// end of FillInsideUnsetContainers does.
std::vector<Rectangle> child_bounds(const Node& node) {
  std::vector<Rectangle> out;
  for (const auto& c : node.children) out.push_back(c.bounds());
  return out;
}

// The view is held as a function, so it is built inside the loop, once that case's harness exists,
// and not while the table is being initialised.
struct FlexCase {
  const char* name;
  std::function<Element<Msg>()> build;
  Size window;
  Size expected_size;
  std::vector<Rectangle> expected_children;
};

void expect_layouts(const std::vector<FlexCase>& cases) {
  for (const auto& c : cases) {
    // All cases share the same two checks, so a failure could not be told apart by its line; the
    // trace adds the case's name.
    SCOPED_TRACE(c.name);
    // A harness per case keeps widget state and window size from carrying over to the next one.
    Harness<Msg> h(c.window);
    h.view(c.build());
    EXPECT_EQ(h.ui.layout().size, c.expected_size);
    EXPECT_EQ(child_bounds(h.ui.layout()), c.expected_children);
  }
}

TEST(Layout, RowsAndColumns) {
  // Worked numbers: the first row is 5 + 50 + 10 + 50 + 5 = 120 wide and 20 + 2 * 5 = 30 high. In
  // the second, the fixed 60 leaves 240 of 300, split into 1 + 2 portions of 80. Centring puts the
  // 40 wide box at (100 - 40) / 2 = 30. End alignment gives y = 50 - 20 = 30. In the last,
  // horizontal padding leaves 80 of the window's 100, so each filler gets 40.
  const std::vector<FlexCase> cases = {
      {"row with spacing and padding shrinks to its children",
       [] { return row<Msg>(box(50, 20), box(50, 10)).spacing(10).padding(5); },
       {400, 300},
       {120, 30},
       {{5, 5, 50, 20}, {65, 5, 50, 10}}},
      {"fill and fill portion share what fixed children leave",
       [] { return row<Msg>(box(Fill, 10), box(FillPortion(2), 10), box(60, 10)).width(300); },
       {400, 300},
       {300, 10},
       {{0, 0, 80, 10}, {80, 0, 160, 10}, {240, 0, 60, 10}}},
      {"column centres its children across",
       [] { return column<Msg>(box(40, 10), box(100, 10)).align_x(Alignment::Center).spacing(4); },
       {400, 300},
       {100, 24},
       {{30, 0, 40, 10}, {0, 14, 100, 10}}},
      {"row aligns to the end across",
       [] { return row<Msg>(box(10, 20)).height(50).align_y(Alignment::End); },
       {400, 300},
       {10, 50},
       {{0, 30, 10, 20}}},
      {"fill heights split a filled column",
       [] { return column<Msg>(box(10, Fill), box(10, Fill)).height(Fill); },
       {400, 300},
       {10, 300},
       {{0, 0, 10, 150}, {0, 150, 10, 150}}},
      {"a fill-height child in a row set to Shrink takes its siblings' height",
       [] { return row<Msg>(box(10, Fill), box(10, 40)).height(Shrink); },
       {400, 300},
       {20, 40},
       {{0, 0, 10, 40}, {10, 0, 10, 40}}},
      {"a fixed child in a narrower parent is cut to the parent",
       [] { return row<Msg>(box(300, 10)).width(100); },
       {400, 300},
       {100, 10},
       {{0, 0, 100, 10}}},
      {"fill children of a row wider than the window share the window",
       [] { return row<Msg>(box(Fill, 10), box(Fill, 10)).width(Fill).padding(Padding(0, 10)); },
       {100, 300},
       {100, 10},
       {{10, 0, 40, 10}, {50, 0, 40, 10}}},
  };
  expect_layouts(cases);
}

// A side a container leaves unset fills when its content fills it, so a Fill child gets room
// and its Fixed siblings keep their size; a side set to Shrink keeps shrinking.
TEST(Layout, FillInsideUnsetContainers) {
  // Fixed siblings are taken off before fillers share the rest: 400 - 100 = 300 beside the fixed
  // box, 300 - 40 = 260 for the filling height. Portions 3 and 1 divide 400 into 300 and 100,
  // which shows the container passing on its child's portion and not a plain Fill. The button case
  // sets no padding, so its height of 20 around a 10 high child also depends on the button's
  // default.
  const std::vector<FlexCase> cases = {
      {"a fill-width child of a column fills the window",
       [] { return column<Msg>(box(Fill, 10)); },
       {400, 300},
       {400, 10},
       {{0, 0, 400, 10}}},
      {"a fixed box in a row of a column keeps its width beside a filler",
       [] { return column<Msg>(row<Msg>(box(220, 10), box(Fill, 10)), box(50, 10)); },
       {400, 300},
       {400, 20},
       {{0, 0, 400, 10}, {0, 10, 50, 10}}},
      {"a padded container fills with its child",
       [] { return column<Msg>(container<Msg>(box(Fill, 10)).padding(10)); },
       {400, 300},
       {400, 30},
       {{0, 0, 400, 30}}},
      {"a container of a filler shares the row with a fixed sibling",
       [] { return row<Msg>(container<Msg>(box(Fill, 10)), box(100, 10)); },
       {400, 300},
       {400, 10},
       {{0, 0, 300, 10}, {300, 0, 100, 10}}},
      {"a container keeps its child's portion",
       [] { return row<Msg>(container<Msg>(box(FillPortion(3), 10)), container<Msg>(box(Fill, 10))); },
       {400, 300},
       {400, 10},
       {{0, 0, 300, 10}, {300, 0, 100, 10}}},
      {"a button of a filler fills",
       [] { return column<Msg>(button<Msg>(box(Fill, 10))); },
       {400, 300},
       {400, 20},
       {{0, 0, 400, 20}}},
      {"a fill height in a column fills the window's height",
       [] { return column<Msg>(box(10, Fill), box(10, 40)); },
       {400, 300},
       {10, 300},
       {{0, 0, 10, 260}, {0, 260, 10, 40}}},
      {"a stack with a filling layer fills",
       [] { return column<Msg>(stack<Msg>(box(Fill, 20), box(50, 50))); },
       {400, 300},
       {400, 50},
       {{0, 0, 400, 50}}},
      {"children pushed one by one count too",
       [] { return column<Msg>().push(box(40, 10)).push(row<Msg>(box(Fill, 10))); },
       {400, 300},
       {400, 20},
       {{0, 0, 40, 10}, {0, 10, 400, 10}}},
      {"a column set to Shrink gives a filler its siblings' width",
       [] { return column<Msg>(box(100, 10), box(Fill, 10)).width(Shrink); },
       {400, 300},
       {100, 20},
       {{0, 0, 100, 10}, {0, 10, 100, 10}}},
      {"a set width wins over the content's fill",
       [] { return column<Msg>(box(Fill, 10)).width(120); },
       {400, 300},
       {120, 10},
       {{0, 0, 120, 10}}},
  };
  expect_layouts(cases);

  // A filling row of Fixed and Fill boxes in a column of nothing else: the Fixed box keeps
  // its 220 px (it was squeezed to the column's nothing).
  Harness<Msg> h({400, 300});
  // Here the row's width is set to Fill explicitly, unlike the rows in the table. The filler gets
  // 400 - 220 = 180.
  h.view(column<Msg>(row<Msg>(box(220, 10), box(Fill, 10)).width(Fill)));
  // Stops the test before children[0] is read from an empty list.
  ASSERT_EQ(h.ui.layout().children.size(), 1u);
  EXPECT_EQ(h.ui.layout().size, (Size{400, 10}));
  EXPECT_EQ(child_bounds(h.ui.layout().children[0]), (std::vector<Rectangle>{{0, 0, 220, 10}, {220, 0, 180, 10}}));
}

// Padding 10 leaves an inner area of 180 by 80, so a 50 by 20 child has 130 by 60 to spare. Start
// adds none of that to the padding, Center adds half (10 + 65 = 75, 10 + 30 = 40) and End adds it
// all (140, 70).
TEST(Layout, ContainerPlacesItsChildInsidePadding) {
  struct Case {
    Alignment x, y;
    Point expected;
  };
  for (const Case& c : std::vector<Case>{{Alignment::Start, Alignment::Start, {10, 10}},
                                         {Alignment::Center, Alignment::Center, {75, 40}},
                                         {Alignment::End, Alignment::End, {140, 70}}}) {
    Harness<Msg> h;
    h.view(container<Msg>(box(50, 20)).width(200).height(100).padding(10).align_x(c.x).align_y(c.y));
    ASSERT_EQ(h.ui.layout().children.size(), 1u);
    EXPECT_EQ(h.ui.layout().children[0].position, c.expected);
    EXPECT_EQ(h.ui.layout().size, (Size{200, 100}));
  }
}

TEST(Layout, ContainerMaximumAndFillChild) {
  Harness<Msg> h({500, 300});
  // The maximum caps the outer width, padding included: the window offers 500, the container stops
  // at 240, and 20 on each side leaves 200 for the child.
  h.view(container<Msg>(box(Fill, 10)).width(Fill).max_width(240).padding(Padding(0, 20)));
  EXPECT_EQ(h.ui.layout().size.width, 240);
  EXPECT_EQ(h.ui.layout().children[0].bounds(), (Rectangle{20, 0, 200, 10}));
}

TEST(Layout, TextTakesItsMeasuredSizeAndWrapsInNarrowRoom) {
  Harness<Msg> h;
  // The harness's text measure gives each character half the text size: 4 * 8 = 32 and 8 * 5 = 40.
  // The first text sets no line height and gets 1.3 times its size; the second has an absolute 12.
  h.view(row<Msg>(text("abcd").size(16), text("abcdefgh").size(10).line_height(LineHeight::absolute(12))));
  const auto& kids = h.ui.layout().children;
  EXPECT_EQ(kids[0].size, (Size{32, 16 * 1.3f}));
  EXPECT_EQ(kids[1].size, (Size{40, 12}));

  Harness<Msg> narrow;
  // At 5 px a character only four fit in 20, so eight characters take two lines of 10 * 1.3 = 13.
  narrow.view(container<Msg>(text("abcdefgh").size(10)).width(20));
  EXPECT_EQ(narrow.ui.layout().children[0].size, (Size{20, 2 * 13}));
}

TEST(Layout, LimitsResolveByLength) {
  const Limits limits({10, 0}, {200, 100});
  // Fill takes the maximum width whatever the content; Shrink takes the content's 500 and is held
  // to the maximum of 100.
  EXPECT_EQ(limits.resolve(Fill, Shrink, {50, 500}), (Size{200, 100}));
  // The minimum applies to Shrink as well: content 5 wide is raised to 10.
  EXPECT_EQ(limits.resolve(Shrink, Fixed(30), {5, 0}), (Size{10, 30}));
  EXPECT_EQ(limits.resolve(Fixed(300), Fill, {0, 0}), (Size{200, 100}));
  // Fill in unbounded room falls back to the content.
  EXPECT_EQ(Limits::none().resolve(Fill, Fill, {12, 34}), (Size{12, 34}));
  // The first padding number is vertical and the second horizontal, and both sides count: 200 - 40
  // by 100 - 20.
  EXPECT_EQ(limits.shrink(Padding(10, 20)).max(), (Size{160, 80}));
  // 10 - 40 would be negative; a minimum stops at zero.
  EXPECT_EQ(limits.shrink(Padding(10, 20)).min(), (Size{0, 0}));
}

TEST(Layout, SnappingToPhysicalPixels) {
  const Rectangle r{0.3f, 0.6f, 10.2f, 5.5f};
  // Edges are rounded, not the size: left 0.3 goes to 0 and right 10.5 to 11, so the width is 11,
  // though 10.2 alone would round to 10. Top 0.6 goes to 1 and bottom 6.1 to 6, giving 5.
  EXPECT_EQ(r.snapped(1), (Rectangle{0, 1, 11, 5}));
  // At scale 2 the grid is half a unit: the right edge 10.5 is already on it, the left moves to
  // 0.5, and the width becomes 10.
  EXPECT_EQ(r.snapped(2), (Rectangle{0.5f, 0.5f, 10, 5.5f}));
}

TEST(Layout, ResponsiveBuildsFromTheSizeItGets) {
  std::vector<Size> asked;
  Harness<Msg> h({300, 200});
  auto view = [&] {
    // The builder records each size it is asked for, so the test can check both the value and how
    // often layout calls it.
    return row<Msg>(box(100, 10), responsive<Msg>([&](Size s) {
                      asked.push_back(s);
                      return Element<Msg>(box(s.width / 2, 10));
                    }))
        .width(Fill)
        .height(Fill);
  };
  h.view(view());
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (Size{200, 200}));
  // The built box is a child of the responsive node and is half of the 200 it was given.
  EXPECT_EQ(h.ui.layout().children[1].children[0].size, (Size{100, 10}));
  // No new view is handed over here, so the second call must come from the resize itself: 500 -
  // 100 = 400.
  h.ui.resize({500, 200}, 1);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1], (Size{400, 200}));
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

TEST(Layout, ResponsiveInUnboundedRoomTakesItsContentsSize) {
  testing::Harness<int> h({300, 200});
  Size asked{};
  // A scrollable bounds its child's width by the window but leaves the height open, so the builder
  // must cope with an infinite height.
  h.view(scrollable<int>(responsive<int>([&](Size s) {
           asked = s;
           return Element<int>(Space(50, 400));
         }))
             .height(Fill)
             .width(Fill));
  EXPECT_EQ(asked.width, 300);
  EXPECT_TRUE(std::isinf(asked.height));
  // The width is still the 300 on offer, not the content's 50, while the height, having no bound
  // to fill, comes from the content.
  EXPECT_EQ(h.ui.layout().children[0].size, (Size{300, 400}));
}

}  // namespace
}  // namespace toolkit
