#include "widget_fixture.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;

scroll::State& state_at(Tree& t) { return t.state.get<scroll::State>(); }

TEST(Scrollable, WheelScrollsAndStopsAtBothEnds) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(box(100, 250)).height(100).width(100));
  h.move_to({50, 50});
  struct Step {
    float lines;
    float expected;
    bool captured;
  };
  for (const Step& s : std::vector<Step>{
           {-1, 60, true}, {-1, 120, true}, {-1, 150, true}, {-1, 150, false}, {3, 0, true}, {1, 0, false}}) {
    h.wheel(s.lines);
    EXPECT_EQ(state_at(h.ui.tree()).offset.y, s.expected);
    EXPECT_EQ(h.captured(), s.captured);
  }
  // Outside the scrollable the wheel does nothing.
  h.move_to({250, 50});
  h.wheel(-1);
  EXPECT_EQ(state_at(h.ui.tree()).offset.y, 0);
}

TEST(Scrollable, HorizontalTakesSidewaysWheelsAndTheVerticalWheelOnlyWithShift) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(box(500, 50), scroll::Direction::Horizontal).width(200));
  h.move_to({50, 20});
  h.wheel(-1);  // a plain vertical wheel is not for a sideways-only area
  EXPECT_EQ(state_at(h.ui.tree()).offset.x, 0);
  EXPECT_FALSE(h.captured());
  h.send(mouse::Event{mouse::WheelScrolled{{mouse::ScrollDelta::Unit::Pixels, -15, 0}}});
  EXPECT_EQ(state_at(h.ui.tree()).offset.x, 15);
  keyboard::Modifiers shift;
  shift.shift = true;
  h.send(keyboard::Event{keyboard::ModifiersChanged{shift}});
  h.wheel(-1);
  EXPECT_EQ(state_at(h.ui.tree()).offset.x, 75);
}

TEST(Scrollable, AVerticalWheelOverAWideTableScrollsThePage) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(
             column<Msg>(scrollable<Msg>(box(500, 50), scroll::Direction::Horizontal).width(100), box(100, 400)))
             .height(200)
             .width(120));
  Tree& page = h.ui.tree();
  Tree& table = page.children[0].children[0];
  h.move_to({50, 20});
  h.wheel(-1);
  EXPECT_EQ(state_at(table).offset.x, 0);
  EXPECT_EQ(state_at(page).offset.y, 60);
}

TEST(Scrollable, InnerScrollsFirstAndOuterWhenTheInnerIsAtItsEnd) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(column<Msg>(scrollable<Msg>(box(100, 160)).height(100).width(100), box(100, 400)))
             .height(200)
             .width(120));
  Tree& outer = h.ui.tree();
  Tree& inner = outer.children[0].children[0];
  h.move_to({50, 50});
  h.wheel(-1);
  EXPECT_EQ(state_at(inner).offset.y, 60);
  EXPECT_EQ(state_at(outer).offset.y, 0);
  h.wheel(-1);  // the inner one is at its end (60 of 60 possible): the outer one scrolls
  EXPECT_EQ(state_at(inner).offset.y, 60);
  EXPECT_EQ(state_at(outer).offset.y, 60);
  h.wheel(1);  // back up: the inner one, under the cursor again, is at its start
  EXPECT_EQ(state_at(outer).offset.y, 0);
  EXPECT_EQ(state_at(inner).offset.y, 60);
}

TEST(Scrollable, ContentSeesTheCursorMovedByTheOffset) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(column<Msg>(box(100, 100), button<Msg>(box(100, 100)).on_press("second").padding(0)))
             .height(100)
             .width(110));
  h.move_to({50, 50});
  EXPECT_TRUE(h.click({50, 50}).empty());
  h.wheel(-2);  // offset 100: the button fills the viewport
  EXPECT_EQ(h.click({50, 50}), std::vector<Msg>{"second"});
}

TEST(Scrollable, DraggingTheScrollerMovesTheContent) {
  Harness<Msg> h;
  // Viewport 100 of content 400: the scroller is 25 high on a 100 rail at x 90..100.
  h.view(scrollable<Msg>(box(90, 400)).height(100).width(100));
  h.move_to({95, 10});
  h.press();
  EXPECT_TRUE(h.captured());
  h.move_to({95, 47.5f});  // the scroller's top from 0 to 37.5 of 75: half way
  EXPECT_FLOAT_EQ(state_at(h.ui.tree()).offset.y, 150);
  h.move_to({300, 500});  // far below: clamped to the end
  EXPECT_FLOAT_EQ(state_at(h.ui.tree()).offset.y, 300);
  h.release();
  h.move_to({95, 10});
  EXPECT_FLOAT_EQ(state_at(h.ui.tree()).offset.y, 300);
  // Pressing the rail above the scroller centres it on the cursor.
  h.press();
  EXPECT_FLOAT_EQ(state_at(h.ui.tree()).offset.y, 0);
}

TEST(Scrollable, AnEmbeddedBarTakesItsOwnRoom) {
  Harness<Msg> h;
  h.view(scrollable<Msg>(Space(Fill, 400)).height(100).width(200).spacing(8));
  // 200 less the 10 px bar and 8 px spacing.
  EXPECT_EQ(h.ui.layout().children[0].size.width, 182);
}

}  // namespace
}  // namespace toolkit
