/*
 * Lays out the view builders' elements in a test Screen and checks what they draw and which
 * messages they send. The drawing tests put an element in the Screen, record it into a DrawLog and
 * look up boxes, texts and icons there by place or content. The input tests move the pointer or
 * click and compare the messages that come back. Expected colours in the table of builders are
 * named by palette member, so one row serves both themes. The theme flag is process-wide, so the
 * fixture sets it back to light after each test.
 */
#include "widgets/view_builders.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/base/embedded_assets.hpp"
#include "support/draw_log.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
using vintrelsheaf::testing::DrawLog;
using vintrelsheaf::testing::DrawnQuad;
using vintrelsheaf::testing::DrawnText;
using vintrelsheaf::testing::near;
using vintrelsheaf::testing::record;
using vintrelsheaf::testing::Screen;

// Both members take part in the comparison, so a click's messages can be checked as a whole
// vector. Messages that carry no state, such as Msg{"section"}, leave flag at false.
struct Msg {
  std::string what;
  bool flag = false;
  bool operator==(const Msg&) const = default;
};

class ViewBuildersTest : public ::testing::Test {
 protected:
  void TearDown() override { dark_theme.store(0); }
};

// The height of one line of 14-px text, from which the section title's centred position is worked
// out.
const float line_14 = LineHeight{}.to_pixels(14);
using Colour = Color ThemePalette::*;

// Gives the first quad in drawing order whose place and size are within 0.01 of bounds, or
// nullptr. The result points into log, so the log has to outlive it.
const DrawnQuad* quad_at(const DrawLog& log, const Rectangle& bounds) {
  for (const DrawnQuad& q : log.quads) {
    if (std::abs(q.bounds.x - bounds.x) < 0.01f && std::abs(q.bounds.y - bounds.y) < 0.01f &&
        std::abs(q.bounds.width - bounds.width) < 0.01f && std::abs(q.bounds.height - bounds.height) < 0.01f)
      return &q;
  }
  return nullptr;
}

TEST_F(ViewBuildersTest, ChevronsAreBuiltIntoTheProgram) {
  for (const char* name : {"chevron_down.svg", "chevron_right.svg"}) {
    const auto bytes = embedded_asset(name);
    const std::string text(bytes.begin(), bytes.end());
    // Finding the viewBox shows that the bytes are the icon's SVG text and not just present.
    EXPECT_NE(text.find("viewBox=\"0 0 24 24\""), std::string::npos) << name;
  }
  EXPECT_TRUE(embedded_asset("no_such_icon.svg").empty());
  // The icon checks below tell the chevrons apart by handle, so the two must not be equal.
  EXPECT_FALSE(chevron_down_svg() == chevron_right_svg());
}

// Every builder's parts, laid out at the window's top-left corner: the boxes, texts and icons it
// draws, with their sizes, places and colours, in both themes.
TEST_F(ViewBuildersTest, BuildTheirTreesWithTheFixedSizesAndLooks) {
  struct Box {
    Rectangle bounds;
    Colour background;
    Colour border;
    float border_width;
    float radius;
  };
  struct Label {
    std::string content;
    float size;
    bool bold;
    Colour colour;
    float left;  // < 0: not checked
  };
  struct Icon {
    const SvgHandle* (*handle)();
    Rectangle bounds;
  };
  struct Case {
    std::string name;
    std::function<Element<Msg>()> build;
    Size size;  // of the built element; a width of 0 means the window's, < 0 the content's
    std::vector<Box> boxes;
    std::vector<Label> labels;
    std::vector<Icon> icons;
  };
  // These lambdas capture nothing, which lets them convert to the plain function pointer in Icon.
  auto down = [] { return &chevron_down_svg(); };
  auto right = [] { return &chevron_right_svg(); };
  auto toggle = [](bool on) { return Msg{"toggled", on}; };
  // The places follow from the sizes. In the option row the 18-px badge sets the height, so the
  // 14-px box sits at (18 - 14) / 2 = 2 and its label starts at 14 + 8 = 22. A collapsible section
  // has 12 px of padding, a 28-px header and a 10-px gap that stays when it is collapsed; its
  // 20-px chevron is at 12 + (28 - 20) / 2 = 16. In the control row the badge is at 180 + 8 = 188
  // and (30 - 18) / 2 = 6.
  const std::vector<Case> cases = {
      {"help badge",
       [] { return help_badge<Msg>("What it does"); },
       {18, 18},
       {{{0, 0, 18, 18}, &ThemePalette::surface, &ThemePalette::strong_border, 1, 999}},
       {{"?", 11, false, &ThemePalette::strong_border, -1}},
       {}},
      {"settings help badge",
       [] { return settings_help_badge<Msg>("What it does"); },
       {18, 18},
       {{{0, 0, 18, 18}, &ThemePalette::surface, &ThemePalette::strong_border, 1, 999}},
       {{"?", 11, false, &ThemePalette::strong_border, -1}},
       {}},
      {"option checkbox row",
       [toggle] { return option_checkbox_row<Msg>(true, "Overwrite", toggle, "Replace files"); },
       {0, 18},
       {{{0, 2, 14, 14}, &ThemePalette::accent, &ThemePalette::accent, 1, 2}},
       {{"Overwrite", 13, false, &ThemePalette::body_text, 22}, {"?", 11, false, &ThemePalette::strong_border, -1}},
       {}},
      {"section header, expanded",
       [] { return section_header<Msg>("Bookmarks", true); },
       {-1, 20},
       {},
       {{"Bookmarks", 14, true, &ThemePalette::body_text, 30}},
       {{down, {2, 0, 20, 20}}}},
      {"section header, collapsed",
       [] { return section_header<Msg>("Show advanced options", false); },
       {-1, 20},
       {},
       {{"Show advanced options", 14, true, &ThemePalette::body_text, 30}},
       {{right, {2, 0, 20, 20}}}},
      {"collapsible section, collapsed",
       [] { return collapsible_section<Msg>("Output", false, Msg{"section"}, Space(Fill, 0)); },
       {0, 12 + 28 + 10 + 0 + 12},
       {{{0, 0, 600, 62}, &ThemePalette::muted_surface, &ThemePalette::border_color, 1, 6}},
       {{"Output", 14, true, &ThemePalette::body_text, 12 + 30}},
       {{right, {14, 16, 20, 20}}}},
      {"collapsible section, expanded",
       [] {
         // The card style gives the body a quad of its own, so its place can be checked: 12 from
         // the left, and 12 + 28 + 10 = 50 from the top.
         return collapsible_section<Msg>("Output", true, Msg{"section"},
                                         container<Msg>(Space(Fixed(100), Fixed(50))).style(card_style));
       },
       {0, 12 + 28 + 10 + 50 + 12},
       {{{0, 0, 600, 112}, &ThemePalette::muted_surface, &ThemePalette::border_color, 1, 6},
        {{12, 50, 100, 50}, &ThemePalette::surface, &ThemePalette::border_color, 1, 4}},
       {{"Output", 14, true, &ThemePalette::body_text, 12 + 30}},
       {{down, {14, 16, 20, 20}}}},
      {"settings control row",
       [] { return settings_control_row<Msg>(Space(Fixed(180), Fixed(30)), "Help"); },
       {180 + 8 + 18, 30},
       {{{188, 6, 18, 18}, &ThemePalette::surface, &ThemePalette::strong_border, 1, 999}},
       {{"?", 11, false, &ThemePalette::strong_border, -1}},
       {}},
      {"indented row",
       [] { return indented_row<Msg>(container<Msg>(Space(Fixed(100), Fixed(20))).style(bordered_box_style)); },
       {116, 20},
       {{{16, 0, 100, 20}, &ThemePalette::surface, &ThemePalette::border_color, 1, 4}},
       {},
       {}},
  };
  for (std::uint8_t dark : {0, 1}) {
    // The flag is set before the palette is fetched and the element built, so that expected and
    // drawn colours belong to the same theme.
    dark_theme.store(dark);
    const ThemePalette& p = current_palette();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (dark ? " (dark)" : " (light)"));
      Screen<Msg> screen({600, 300});
      screen.view(c.build());
      const Node& node = screen.ui().layout();
      // A width taken from the content depends on how wide the title is measured, so it is left
      // unchecked.
      if (c.size.width >= 0) {
        EXPECT_NEAR(node.size.width, c.size.width > 0 ? c.size.width : 600, 0.01);
      }
      EXPECT_NEAR(node.size.height, c.size.height, 0.01);
      const DrawLog log = record(screen);
      // Each listed box must be found, but further quads in the log don't fail the case.
      for (const Box& b : c.boxes) {
        const DrawnQuad* q = quad_at(log, b.bounds);
        // The lines below read through the pointer, so a missing box has to stop here; this ends
        // the whole test, not only the current case.
        ASSERT_NE(q, nullptr) << "box at " << b.bounds.x << ", " << b.bounds.y;
        EXPECT_TRUE(near(q->background, p.*b.background));
        EXPECT_TRUE(near(q->border.color, p.*b.border));
        EXPECT_FLOAT_EQ(q->border.width, b.border_width);
        EXPECT_FLOAT_EQ(q->border.radius.top_left, b.radius);
      }
      // Texts are counted as well as looked up, so an extra one fails, such as a help text drawn
      // without a hover.
      EXPECT_EQ(log.texts.size(), c.labels.size());
      for (const Label& l : c.labels) {
        const DrawnText* t = log.text(l.content);
        ASSERT_NE(t, nullptr) << l.content;
        EXPECT_FLOAT_EQ(t->size, l.size) << l.content;
        EXPECT_EQ(t->font.weight == Font::Weight::Bold, l.bold) << l.content;
        EXPECT_TRUE(near(t->color, p.*l.colour)) << l.content;
        if (l.left >= 0) {
          EXPECT_NEAR(t->position.x, l.left, 0.01) << l.content;
        }
      }
      // Only the two chevrons are counted, so an SVG that belongs to another part of a widget
      // doesn't disturb the count.
      std::size_t chevrons = 0;
      for (const auto& svg : log.svgs)
        if (svg.id == chevron_down_svg().id() || svg.id == chevron_right_svg().id()) ++chevrons;
      EXPECT_EQ(chevrons, c.icons.size());
      for (const Icon& i : c.icons) {
        ASSERT_FALSE(log.svgs.empty());
        // No case lists more than one icon, and its chevron is expected to be the first SVG drawn.
        const auto& svg = log.svgs.front();
        EXPECT_EQ(svg.id, i.handle()->id());
        EXPECT_EQ(svg.bounds, i.bounds);
        ASSERT_TRUE(svg.tint.has_value());
        EXPECT_TRUE(near(*svg.tint, p.body_text));
      }
    }
  }
}

// The "?" is centred on its face, and the section header's title on the chevron's line.
TEST_F(ViewBuildersTest, CentresTheBadgeMarkAndTheHeaderTitle) {
  Screen<Msg> screen({600, 300});
  screen.view(help_badge<Msg>("x"));
  const auto badge_log = record(screen);  // the texts point into the log: keep it alive
  const DrawnText* mark = badge_log.text("?");
  ASSERT_NE(mark, nullptr);
  // The badge is 18 px high, so the middle of the mark has to lie at 9.
  EXPECT_NEAR(mark->position.y + mark->bounds.height / 2, 9, 0.01);
  screen.view(section_header<Msg>("Bookmarks", true));
  const auto header_log = record(screen);
  const DrawnText* title = header_log.text("Bookmarks");
  ASSERT_NE(title, nullptr);
  // The header is 20 px high, and half of what the text line leaves free goes above the title.
  EXPECT_NEAR(title->position.y, (20 - line_14) / 2, 0.01);
}

TEST_F(ViewBuildersTest, HelpTipShowsAboveTheBadgeWrappedAndInsideTheWindow) {
  const std::string long_help =
      "Writes the output over an existing file of the same name instead of stopping with an error.";
  struct Case {
    std::string name;
    float badge_x;
    float expected_card_x;  // < 0: centred on the badge
  };
  // The card is 240 + 2 x 8 = 256 px wide. In the middle it is centred on the badge at 289 - 128 =
  // 161. At the left edge centring would give 9 - 128 = -119, so the card stops 5 px inside the
  // window; at the right edge it would start at 463 and end at 719, so it is moved back to 339.
  const std::vector<Case> cases = {
      {"in the middle", 280, -1},
      {"at the left edge", 0, 5},
      {"at the right edge", 582, 600 - 256 - 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen<Msg> screen({600, 300});
    // The padding puts the badge's top-left corner at (badge_x, 200), which leaves room above it
    // for the card.
    screen.view(container<Msg>(help_badge<Msg>(long_help)).padding(Padding(200, 0, 0, c.badge_x)));
    const Rectangle face{c.badge_x, 200, 18, 18};
    EXPECT_EQ(record(screen).text(long_help), nullptr);  // only on hover
    screen.move_to(face.center());
    // Without this request the tip would not appear until something else caused a redraw.
    EXPECT_TRUE(screen.last().redraw_requested);
    const DrawLog log = record(screen);
    const DrawnText* tip = log.text(long_help);
    ASSERT_NE(tip, nullptr);
    EXPECT_FLOAT_EQ(tip->size, 12);
    EXPECT_FLOAT_EQ(tip->bounds.width, 240);
    EXPECT_TRUE(near(tip->color, current_palette().body_text));
    // The tip is drawn over the page, so its card is the last quad in the log.
    const DrawnQuad& card = log.quads.back();
    EXPECT_FLOAT_EQ(card.bounds.width, 240 + 16);
    // Two lines of 12-px text and 16 px of padding are the least height for wrapped help; the 0.01
    // lets exactly two lines pass.
    EXPECT_GT(card.bounds.height, 2 * LineHeight{}.to_pixels(12) + 16 - 0.01f);  // wrapped
    EXPECT_NEAR(card.bounds.bottom(), face.y - 6 - 5, 0.01);
    const float expected_x = c.expected_card_x >= 0 ? c.expected_card_x : face.center().x - 128;
    EXPECT_NEAR(card.bounds.x, expected_x, 0.01);
    EXPECT_TRUE(near(card.background, current_palette().surface));
    EXPECT_TRUE(near(card.border.color, current_palette().border_color));
    EXPECT_TRUE(near(card.shadow.color, current_palette().shadow_color));
    EXPECT_NEAR(tip->position.x, card.bounds.x + 8, 0.01);
  }
}

// The badge only shows: a press sends nothing and its face stays the same.
TEST_F(ViewBuildersTest, HelpBadgeHasNoPressAction) {
  Screen<Msg> screen({200, 200});
  screen.view(container<Msg>(help_badge<Msg>("Help")).padding(100));
  // The quad is copied, because the log it comes from is gone at the end of this statement.
  const DrawnQuad idle = record(screen).quads.front();
  // 100 px of padding and half of the 18-px badge put the pointer on the badge's centre.
  screen.move_to({109, 109});
  EXPECT_TRUE(screen.send(mouse::Event{mouse::ButtonPressed{mouse::Button::Left}}).empty());
  // The hover tip may add quads of its own, but the badge's face is still the first one drawn.
  const DrawnQuad pressed = record(screen).quads.front();
  EXPECT_TRUE(screen.send(mouse::Event{mouse::ButtonReleased{mouse::Button::Left}}).empty());
  EXPECT_EQ(pressed.bounds, idle.bounds);
  EXPECT_TRUE(near(pressed.background, idle.background));
  EXPECT_TRUE(near(pressed.border.color, idle.border.color));
}

TEST_F(ViewBuildersTest, OptionRowKeepsTheBadgeBesideTheLabelAndSendsTheNewFlag) {
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    Screen<Msg> screen({900, 100});
    screen.view(option_checkbox_row<Msg>(
        checked, "Overwrite existing files",
        [](bool on) {
          return Msg{"overwrite", on};
        },
        "Help"));
    const Node& row = screen.ui().layout();
    EXPECT_FLOAT_EQ(row.size.width, 900);
    const Node& box = row.children[0];
    const Node& badge = row.children[1];
    // The checkbox with its label is the first child and the badge the second, 8 px apart, however
    // wide the row is.
    EXPECT_NEAR(badge.position.x, box.position.x + box.size.width + 8, 0.01);
    EXPECT_LT(badge.position.x + badge.size.width, 300);  // the rest of the row stays empty
    // The view is not rebuilt between the clicks, so the checkbox keeps its given state and both
    // clicks send the same flag. The first hits the box, the second the end of the label, and the
    // third the empty part beyond the badge.
    EXPECT_EQ(screen.click({5, 9}), (std::vector<Msg>{{"overwrite", !checked}}));
    EXPECT_EQ(screen.click({box.size.width - 3, 9}), (std::vector<Msg>{{"overwrite", !checked}}));
    EXPECT_TRUE(screen.click({600, 9}).empty());
  }
}

TEST_F(ViewBuildersTest, SectionHeaderSendsItsToggleAcrossTheWholeWidth) {
  Screen<Msg> screen({600, 300});
  screen.view(collapsible_section<Msg>("Output", false, Msg{"section"}, Space(Fill, 0)));
  // The header runs from y = 12 to 40, so 26 is its middle. x = 20 lies on the chevron and 580 is
  // just inside the right padding, far from the title.
  EXPECT_EQ(screen.click({20, 26}), std::vector<Msg>{{"section"}});
  EXPECT_EQ(screen.click({580, 26}), std::vector<Msg>{{"section"}});
  EXPECT_TRUE(screen.click({300, 6}).empty());  // the box's padding is no part of the header
}

// A tool page's sections and option rows, as a user sees them, in both themes.
TEST_F(ViewBuildersTest, Pictures) {
  auto page = [](bool expanded) {
    auto toggle = [](bool on) { return Msg{"toggled", on}; };
    // The caller chooses the body: the option rows when open, a Space of no height when closed.
    // Both arms are wrapped in Element<Msg>, because the conditional needs one common type.
    Element<Msg> rows =
        expanded ? Element<Msg>(column<Msg>(option_checkbox_row<Msg>(true, "Overwrite existing files", toggle,
                                                                     "Replaces an output file of the same name "
                                                                     "instead of stopping with an error."),
                                            option_checkbox_row<Msg>(false, "Discard bookmarks", toggle,
                                                                     "Leaves the bookmarks out of the output."))
                                    .spacing(8)
                                    .width(Fill))
                 : Element<Msg>(Space(Fill, 0));
    return Element<Msg>(
        column<Msg>(collapsible_section<Msg>("Output options", expanded, Msg{"section"}, std::move(rows)),
                    collapsible_section<Msg>("Bookmarks", false, Msg{"other"}, Space(Fill, 0)),
                    section_header<Msg>("Show advanced options", false))
            .spacing(12)
            .padding(16)
            .width(Fill));
  };
  for (std::uint8_t dark : {0, 1}) {
    dark_theme.store(dark);
    const std::string theme = dark ? "dark" : "light";
    SCOPED_TRACE(theme);
    const std::string help = "Replaces an output file of the same name instead of stopping with an error.";
    Screen<Msg> screen({520, 300}, 2);
    screen.view(page(false));
    screen.picture("collapsible_section_closed_" + theme);
    // Closed: the three headers one below the other, no option row.
    const DrawLog closed = record(screen);
    const auto* output = closed.text("Output options");
    const auto* bookmarks = closed.text("Bookmarks");
    const auto* advanced = closed.text("Show advanced options");
    // The positions are read through these pointers next, so all three texts must have been found.
    // Only their order is checked, not exact places.
    ASSERT_TRUE(output && bookmarks && advanced);
    EXPECT_LT(output->position.y, bookmarks->position.y);
    EXPECT_LT(bookmarks->position.y, advanced->position.y);
    EXPECT_EQ(closed.text("Overwrite existing files"), nullptr);
    EXPECT_EQ(closed.text("Discard bookmarks"), nullptr);

    // The same Screen now takes the open page, so the change from closed to open happens within
    // one window.
    screen.view(page(true));
    screen.picture("collapsible_section_open_" + theme);
    // Open: the two option rows between their section's header and the next one, no help shown.
    const DrawLog open = record(screen);
    const auto* overwrite = open.text("Overwrite existing files");
    const auto* discard = open.text("Discard bookmarks");
    ASSERT_TRUE(overwrite && discard);
    // The comparisons below look these two headers up again and read the result directly, so they
    // must be known to exist.
    ASSERT_NE(open.text("Output options"), nullptr);
    ASSERT_NE(open.text("Bookmarks"), nullptr);
    EXPECT_LT(open.text("Output options")->position.y, overwrite->position.y);
    EXPECT_LT(overwrite->position.y, discard->position.y);
    EXPECT_LT(discard->position.y, open.text("Bookmarks")->position.y);
    EXPECT_EQ(open.text(help), nullptr);

    // The first row's badge: the row starts at 16 + 12 and 16 + 12 + 28 + 10.
    const Node& row = screen.ui().layout().children[0].children[0].children[1].children[0];
    // The indexes above lead from the page's column to the first section, the column inside it,
    // its body and the first row. A change in how collapsible_section nests its parts changes that
    // path.
    const Node& badge = row.children[1];
    // A node's position counts from its parent, so the start of the row is added to it. The last 9
    // is half of the 18-px badge and puts the pointer on its centre.
    screen.move_to({16 + 12 + badge.position.x + 9, 16 + 12 + 28 + 10 + badge.position.y + 9});
    screen.picture("option_row_help_" + theme);
    // Hovered, the badge shows its row's help, and only that row's.
    const DrawLog hovered = record(screen);
    EXPECT_NE(hovered.text(help), nullptr);
    EXPECT_EQ(hovered.text("Leaves the bookmarks out of the output."), nullptr);
  }
}

}  // namespace
}  // namespace vintrelsheaf
