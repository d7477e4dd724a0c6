/*
 * Exercises pick lists, drop-down menus and tooltips in two ways. The interaction tests send
 * moves, clicks and keys through a harness, then read the messages returned and the state kept in
 * the widget tree; after an event that opens something they hand over a new view before acting on
 * it, and that state must survive the exchange. The placement tests call the geometry functions
 * directly with a window size, so they need no widget tree.
 */
#include "widget_fixture.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;

// The node must be the pick list's own, since the state is fetched by its type.
picker::State& pick_state(Tree& t) { return t.state.get<picker::State>(); }

// The selection is not updated when a choice is reported, so "beta" stays selected throughout a
// test.
struct PickListFixture {
  std::vector<std::string> options{"alpha", "beta", "gamma", "delta"};
  std::optional<std::string> selected = "beta";
  Harness<Msg> h{{300, 300}};
  // Height of the spacer above the field. At zero the field starts at the window's top, which the
  // click positions rely on.
  float top = 0;

  // Text of size 10 is 13 high at the default line height, and padding 5 above and below makes 23,
  // for the field as for each option.
  Element<Msg> view() {
    return column<Msg>(
        box(10, top),
        pick_list<Msg>(options, selected, [](std::string s) { return s; }).width(120).text_size(10).padding(5));
  }
  void rebuild() { h.view(view()); }
  // The spacer is child 0 even when it has no height, so the pick list is child 1. The state is
  // looked up on every call, so no reference is held across a rebuild.
  picker::State& state() { return pick_state(h.ui.tree().children[1]); }
};

TEST(PickList, OpensChoosesAndCloses) {
  PickListFixture f;
  f.rebuild();
  EXPECT_EQ(f.h.click({60, 10}), Msgs{});
  EXPECT_TRUE(f.state().is_open);
  EXPECT_EQ(f.state().hovered_option, std::optional<std::size_t>(1));  // the selection
  f.rebuild();
  EXPECT_TRUE(f.state().is_open) << "a rebuild keeps the list open";
  // Options are 23 high from y 23: "gamma" is the third.
  EXPECT_EQ(f.h.click({60, 23 + 2 * 23 + 5}), Msgs{"gamma"});
  EXPECT_FALSE(f.state().is_open);
}

TEST(PickList, APressOutsideClosesWithoutChoosing) {
  PickListFixture f;
  f.rebuild();
  f.h.click({60, 10});
  f.rebuild();
  f.h.move_to({250, 250});
  EXPECT_EQ(f.h.press(), Msgs{});
  // The closing press yields no message but still counts as handled.
  EXPECT_TRUE(f.h.captured());
  f.h.release();
  EXPECT_FALSE(f.state().is_open);
  // A press on the field while open closes it too.
  f.h.click({60, 10});
  f.rebuild();
  EXPECT_EQ(f.h.click({60, 10}), Msgs{});
  EXPECT_FALSE(f.state().is_open);
}

TEST(PickList, EscapeClosesTheOpenList) {
  PickListFixture f;
  f.rebuild();
  f.h.key(keyboard::Key::named(keyboard::Named::Escape));
  EXPECT_FALSE(f.h.captured()) << "a closed list leaves Escape alone";
  f.h.click({60, 10});
  f.rebuild();
  // Without an open list here, the final check that it is closed would prove nothing.
  ASSERT_TRUE(f.state().is_open);
  EXPECT_EQ(f.h.key(keyboard::Key::named(keyboard::Named::Escape)), Msgs{});
  EXPECT_TRUE(f.h.captured());
  // No message comes out to cause a new view, so the widget itself has to ask for the redraw that
  // removes the list.
  EXPECT_TRUE(f.h.last.redraw_requested);
  EXPECT_FALSE(f.state().is_open);
}

TEST(PickList, HoveringMovesTheHighlight) {
  PickListFixture f;
  f.rebuild();
  f.h.click({60, 10});
  f.rebuild();
  // y = 97 lies in the fourth option, which spans 92 to 115; the highlight started on index 1.
  f.h.move_to({60, 23 + 3 * 23 + 5});
  EXPECT_EQ(f.state().hovered_option, std::optional<std::size_t>(3));
}

TEST(Menu, DropsBelowOrAboveAndStaysInsideTheWindow) {
  struct Case {
    const char* name;
    Point position;
    float target_height;
    Rectangle expected;
  };
  // Four options of 20 px (size 10, line height 1, padding 5): 80 high, 100 wide.
  const Size window{300, 200};
  // The list goes below if it fits: 100 + 20 + 80 = 200 just does. From 150 it would end at 250,
  // so it moves up to 150 - 80 = 70. When neither side has 80, the larger one wins and sets the
  // height: 60 above against 50 below, then 70 below against 40 above.
  const std::vector<Case> cases = {
      {"room below", {10, 10}, 20, {10, 30, 100, 80}},
      {"no room below drops above", {10, 150}, 20, {10, 70, 100, 80}},
      {"near the right edge moves left", {250, 10}, 20, {200, 30, 100, 80}},
      {"exactly fits below", {10, 100}, 20, {10, 120, 100, 80}},
      {"more room above is cut to it", {10, 60}, 90, {10, 0, 100, 60}},
      {"more room below is cut to it", {10, 40}, 90, {10, 130, 100, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    menu::List list;
    list.labels = {"a", "b", "c", "d"};
    list.width = 100;
    list.padding = 5;
    list.text_size = 10;
    list.line_height = LineHeight::relative(1);
    list.position = c.position;
    list.target_height = c.target_height;
    EXPECT_EQ(list.place(window), c.expected);
  }
}

TEST(Tooltip, PlacedBesideItsContentAndKeptInsideTheWindow) {
  struct Case {
    const char* name;
    tip::Position position;
    Rectangle target;
    Rectangle expected;
  };
  const Size window{400, 300};
  const Size tip_size{50, 20};  // with padding 5: a 60 x 30 box; gap 6
  // Centred on the target's middle at 110, the box starts at 110 - 30 = 80; above it, y is 100 - 6
  // - 30 = 64. Near an edge the box is shifted and not flipped: y = 5 - 36 becomes 0, even though
  // it then covers the target, and x = 406 becomes 400 - 60 = 340.
  const std::vector<Case> cases = {
      {"top, centred", tip::Position::Top, {100, 100, 20, 20}, {80, 64, 60, 30}},
      {"bottom", tip::Position::Bottom, {100, 100, 20, 20}, {80, 126, 60, 30}},
      {"left", tip::Position::Left, {100, 100, 20, 20}, {34, 95, 60, 30}},
      {"right", tip::Position::Right, {100, 100, 20, 20}, {126, 95, 60, 30}},
      {"top at the top edge stays inside", tip::Position::Top, {100, 5, 20, 20}, {80, 0, 60, 30}},
      {"right at the right edge stays inside", tip::Position::Right, {380, 100, 20, 20}, {340, 95, 60, 30}},
      {"top at the left edge stays inside", tip::Position::Top, {0, 100, 10, 10}, {0, 64, 60, 30}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tip::place(c.position, c.target, tip_size, 6, 5, true, window), c.expected);
  }
}

TEST(Tooltip, ShowsAsAnOverlayOnlyWhileHovered) {
  Harness<Msg> h({400, 300});
  auto view = [] {
    return column<Msg>(box(10, 100),
                       tooltip<Msg>(box(20, 20), text("tip").size(10), tip::Position::Top).gap(6).padding(5));
  };
  h.view(view());
  h.move_to({300, 250});
  EXPECT_FALSE(h.ui.tree().children[1].state.get<tip::State>().hovered);
  // The spacer is 100 high, so the 20 by 20 content starts at y 100 and this point is inside it.
  h.move_to({10, 110});
  EXPECT_TRUE(h.last.redraw_requested);
  h.view(view());
  auto& state = h.ui.tree().children[1].state.get<tip::State>();
  EXPECT_TRUE(state.hovered);
  h.move_to({300, 250});
  EXPECT_FALSE(h.ui.tree().children[1].state.get<tip::State>().hovered);
}

}  // namespace
}  // namespace toolkit
