/*
 * Lays out min_width_of around different contents and compares the resulting sizes with expected
 * ones, then clicks through wrapped widgets on a screen. The layout cases share one path: a
 * factory builds the content, min_width_of wraps it, and lay_out returns both the node and the
 * tree it was laid out with. The event test needs no such helper, since Screen keeps the interface
 * between clicks. The last test hands content_layout a node without children and expects a
 * logic_error.
 */
#include "widgets/min_width.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/draw_log.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
using vintrelsheaf::testing::headless_platform;
using vintrelsheaf::testing::Screen;

using Msg = int;

// Expected heights are multiples of this default line height, so they follow the toolkit's own
// value instead of a number written here.
const float line_13 = LineHeight{}.to_pixels(13);

struct Laid {
  Tree tree;
  Node node;
};

Laid lay_out(Element<Msg>& element, const Limits& parent) {
  Laid laid{Tree::of(element.widget()), {}};
  // The tree has to be built from the same widget before layout, which takes it as an argument.
  // Both are returned because the caller checks the tree's children as well as the node.
  laid.node = element.widget().layout(laid.tree, headless_platform().metrics(), parent);
  return laid;
}

TEST(MinWidth, GivesItsContentExactlyTheWidthWhateverTheParentOffers) {
  struct Case {
    std::string name;
    float width;
    std::optional<float> height;
    Limits parent;
    // A factory, so that each pass of the loop builds a new element to hand to min_width_of while
    // the case list itself stays const.
    std::function<Element<Msg>()> content;
    Size widget;         // the widget's size
    Length height_rule;  // the widget's own height rule
  };
  const Limits roomy({0, 0}, {600, 400});
  auto label = [] { return Element<Msg>(text("English").size(13)); };
  auto filling = [] { return Element<Msg>(container<Msg>(text("x").size(13)).width(Fill)); };
  // Returns a factory and not an element, so a case can write fixed(40, 40) directly in its
  // content field.
  auto fixed = [](float w, float h) { return [w, h] { return Element<Msg>(Space(Fixed(w), Fixed(h))); }; };
  auto badge = [] { return Element<Msg>(button<Msg>(text("?").size(11)).padding(0)); };
  auto two_lines = [] { return Element<Msg>(text("Output compression").size(13)); };
  // clang-format off
  const std::vector<Case> cases = {
      {"parent narrower than the width", 180, std::nullopt, Limits({0, 0}, {100, 400}), label, {180, line_13}, Shrink},
      {"parent wider than the width", 180, std::nullopt, roomy, label, {180, line_13}, Shrink},
      {"parent demanding more than the width", 180, std::nullopt, Limits({300, 0}, {600, 400}), label, {180, line_13}, Shrink},
      {"content that fills", 180, std::nullopt, roomy, filling, {180, line_13}, Shrink},
      {"content of a fixed other width", 180, std::nullopt, roomy, fixed(100, 10), {180, 10}, Fixed(10)},
      {"content of a filling height, no height set", 180, std::nullopt, Limits({0, 0}, {600, 50}),
       [] { return Element<Msg>(Space(Fill, Fill)); }, {180, 50}, Fill},
      {"a fixed height, taller than the parent allows", 18, 18.f, Limits({0, 0}, {600, 10}), badge, {18, 18}, Fixed(18)},
      {"a fixed height, lower than the content", 18, 18.f, roomy, fixed(40, 40), {18, 18}, Fixed(18)},
      {"two lines of text make the widget two lines high", 60, std::nullopt, roomy, two_lines, {60, 2 * line_13}, Shrink},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Element<Msg> element = min_width_of<Msg>(c.width, c.height, c.content());
    // The size rule is read before any layout. Without a height it comes from the content, so
    // fixed(100, 10) gives Fixed(10); with 18 it is Fixed(18), even around content 40 high.
    EXPECT_EQ(element.widget().size(), (Sizing{Fixed(c.width), c.height_rule}));
    const Laid laid = lay_out(element, c.parent);
    EXPECT_FLOAT_EQ(laid.node.size.width, c.widget.width);
    EXPECT_NEAR(laid.node.size.height, c.widget.height, 0.01);
    ASSERT_EQ(laid.node.children.size(), 1u);
    const Node& child = laid.node.children[0];
    EXPECT_EQ(child.position, (Point{0, 0}));
    EXPECT_FLOAT_EQ(child.size.width, c.width);
    // The content is held to the widget's final height too: the 40 by 40 content under a height of
    // 18 must come out 18 high, not stick out below.
    EXPECT_NEAR(child.size.height, laid.node.size.height, 0.01);
    EXPECT_EQ(laid.tree.children.size(), 1u);  // the content's tree is its only child
  }
}

// Presses, hovering and the content's overlay reach the content at the width it was given.
TEST(MinWidth, PassesEventsAndOverlaysToItsContent) {
  Screen<Msg> screen({400, 300});
  auto view = [] {
    return Element<Msg>(column<Msg>(
        min_width_of<Msg>(180, std::nullopt, button<Msg>(text("Go").size(13)).on_press(1)),
        min_width_of<Msg>(180, std::nullopt,
                          pick_list<Msg, std::string>({"One", "Two"}, std::nullopt, [](const std::string& s) {
                            return s == "Two" ? 3 : 2;
                          }).text_size(13))));
  };
  screen.view(view());
  const Node& root = screen.ui().layout();
  // Both rectangles are values, so they stay usable after the view is rebuilt further down.
  const Rectangle go = root.children[0].bounds();
  const Rectangle list = root.children[1].bounds();
  EXPECT_EQ(screen.click({go.x + 170, go.y + 5}), std::vector<Msg>{1});  // past the word, inside 180 px

  EXPECT_TRUE(screen.click({list.x + 170, list.y + 5}).empty());  // opens the list
  // Rebuilding the view while the list is open shows that the open state outlives the element: the
  // next click must still find the options.
  screen.view(view());
  // The options lie below the field. With rows about as high as the field, 1.5 heights below its
  // bottom edge is the middle of the second row, "Two", which sends 3.
  const std::vector<Msg> chosen = screen.click({list.x + 20, list.bottom() + list.height * 1.5f});
  EXPECT_EQ(chosen, std::vector<Msg>{3});
}

TEST(MinWidth, WithoutTheContentsLayoutIsABrokenInvariant) {
  const Node bare(Size{180, 10});
  try {
    min_width::content_layout(Layout(bare));
    FAIL() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "min_width child layout");
  }
}

}  // namespace
}  // namespace vintrelsheaf
