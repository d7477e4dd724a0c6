/*
 * Checks what becomes of widget state when the view is rebuilt. Each test shows a view through the
 * harness, changes state by wheel, click or typing, shows another view, then reads the state tree
 * or what typing publishes. State is found by position among the children, so the tests vary what
 * stands at a position.
 */
#include "widget_fixture.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;

// Content of 1000 in a 100 high viewport leaves 900 to scroll, so one or two wheel notches never
// reach the end.
Element<Msg> scroller(float content_height) {
  return scrollable<Msg>(box(100, content_height)).height(100).width(120);
}

scroll::State& scroll_state(Tree& tree) { return tree.state.get<scroll::State>(); }

TEST(State, KeptAcrossRebuildsWhileTheWidgetStaysInPlace) {
  Harness<Msg> h;
  auto view = [](bool with_header) {
    std::vector<Element<Msg>> items;
    items.emplace_back(with_header ? Element<Msg>(text("header")) : Element<Msg>(box(10, 10)));
    items.emplace_back(scroller(1000));
    return column<Msg>(std::move(items));
  };
  h.view(view(true));
  // The header's height depends on its text, so the wheel position is taken from the layout.
  const float y = h.ui.layout().children[1].position.y;
  h.move_to({10, y + 10});
  h.wheel(-1);
  EXPECT_EQ(scroll_state(h.ui.tree().children[1]).offset.y, scroll::LINE_HEIGHT);

  // Rebuilt with a different first child: the scrollable at position 1 keeps its offset.
  h.view(view(false));
  EXPECT_EQ(scroll_state(h.ui.tree().children[1]).offset.y, scroll::LINE_HEIGHT);
}

TEST(State, DroppedWhenTheWidgetGoesAndFreshWhenItComesBack) {
  Harness<Msg> h;
  auto view = [](bool show) {
    std::vector<Element<Msg>> items;
    items.emplace_back(box(10, 10));
    if (show) items.emplace_back(scroller(1000));
    return column<Msg>(std::move(items));
  };
  h.view(view(true));
  h.move_to({10, 20});
  h.wheel(-2);
  EXPECT_EQ(scroll_state(h.ui.tree().children[1]).offset.y, 2 * scroll::LINE_HEIGHT);
  h.view(view(false));
  EXPECT_EQ(h.ui.tree().children.size(), 1u);
  h.view(view(true));
  EXPECT_EQ(scroll_state(h.ui.tree().children[1]).offset.y, 0);
}

// A scrolled offset must not return after a text field has held the same position.
TEST(State, ReplacedWhenAnotherKindOfWidgetTakesThePlace) {
  Harness<Msg> h;
  h.view(column<Msg>(scroller(1000)));
  h.move_to({10, 10});
  h.wheel(-1);
  h.view(column<Msg>(text_input<Msg>("", "x").on_input([](std::string s) { return s; })));
  EXPECT_TRUE(h.ui.tree().children[0].tag == Tag::of<editing::State>());
  h.view(column<Msg>(scroller(1000)));
  EXPECT_EQ(scroll_state(h.ui.tree().children[0]).offset.y, 0);
}

TEST(State, FocusAndCaretSurviveRebuilds) {
  Harness<Msg> h;
  std::string value = "hello";
  auto view = [&] {
    return column<Msg>(text_input<Msg>("", value).on_input([](std::string s) { return s; }).size(10)).width(Fill);
  };
  h.view(view());
  // Far right of the five letters, so the caret lands after the last one.
  h.click({200, 10});  // focus, caret at the end
  // The field is rebuilt from value, so the published text must be stored first.
  for (const auto& m : h.type("!")) value = m;
  h.view(view());
  for (const auto& m : h.type("?")) value = m;
  // A caret left at 5 would give "hello?!", and lost focus would give "hello!".
  EXPECT_EQ(value, "hello!?");
}

TEST(State, ResponsiveContentKeepsItsStates) {
  Harness<Msg> h({300, 300});
  auto view = [] { return responsive<Msg>([](Size) { return Element<Msg>(column<Msg>(scroller(1000))); }); };
  h.view(view());
  h.move_to({10, 10});
  h.wheel(-1);
  h.view(view());
  auto& content = h.ui.tree().children[0];  // the column
  EXPECT_EQ(scroll_state(content.children[0]).offset.y, scroll::LINE_HEIGHT);
}

}  // namespace
}  // namespace toolkit
