/*
 * Drives the split button, whose label sends a message and whose arrow opens a list of choices, on
 * a headless screen. Most tests build a view, read the button's place from the layout, send
 * pointer or key events, and then check the returned messages, the event statuses or the log of
 * what was drawn. Sizing, hit testing and list width are also checked by calling their functions
 * directly. Theme and language are global, so the fixture puts both back after each test.
 */
#include "widgets/menu_button.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/draw_log.hpp"

namespace vintrelsheaf {
namespace {

using namespace toolkit;
using menu_button::Zone;
using vintrelsheaf::testing::DrawLog;
using vintrelsheaf::testing::DrawnQuad;
using vintrelsheaf::testing::headless_platform;
using vintrelsheaf::testing::near;
using vintrelsheaf::testing::pixel_is;
using vintrelsheaf::testing::record;
using vintrelsheaf::testing::Screen;

// One value for each thing that can be pressed, so a returned message tells exactly which control
// sent it.
enum class Msg { Add, FromList, Clear, ClearSettings, Other };

class MenuButtonTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so a test that stops halfway in the dark theme or in
  // Spanish does not pass that on to the next.
  void TearDown() override {
    dark_theme.store(0);
    set_locale(Language::English);
  }
};

// The Add button at (20, 20) and, after it, an ordinary button.
Element<Msg> toolbar() {
  return container<Msg>(row<Msg>(add_menu_button<Msg>(Msg::Add, Msg::FromList),
                                 button<Msg>(text("Other").size(13)).on_press(Msg::Other))
                            .spacing(8))
      .padding(20);
}

// Node positions are relative to the parent, so the row's own offset is added to get window
// coordinates for clicks: a button at (0, 0) in a row at (20, 20) gives (20, 20).
Rectangle add_bounds(Screen<Msg>& screen) {
  const Node& row = screen.ui().layout().children[0];
  return row.children[0].bounds().translated({row.position.x, row.position.y});
}

// With the 55.6-px Add button, a gap of 8 and a padding of 20, this one starts at x = 20 + 55.6 +
// 8 = 83.6.
Rectangle other_bounds(Screen<Msg>& screen) {
  const Node& row = screen.ui().layout().children[0];
  return row.children[1].bounds().translated({row.position.x, row.position.y});
}

// Judges by what is drawn, not by the widget's state. The option is looked up by its English
// label, so this helper works in the English locale alone.
bool is_open(Screen<Msg>& screen) { return record(screen).text("PDF list from text/csv file") != nullptr; }

// The natural width is 7.2 px per byte plus 34, so "Add" gives 21.6 + 34 = 55.6 and "Clear" 36 +
// 34 = 70. The limits then clamp it: 70 becomes 40 under a maximum of 40, and 100 over a minimum
// of 100. The height of 28.9 is clamped in the same way, to 32 or 20.
TEST_F(MenuButtonTest, IsSizedByTheLabelsBytesWithinTheParentsLimits) {
  struct Case {
    std::string label;
    Limits limits;
    Size expected;
  };
  const Limits open({0, 0}, {INFINITE, INFINITE});
  const std::vector<Case> cases = {
      {"Add", open, {3 * 7.2f + 34, 28.9f}},
      {"Añadir", open, {84.4f, 28.9f}},  // 7 bytes for 6 letters
      {"Clear", Limits({0, 0}, {40, 100}), {40, 28.9f}},
      {"Clear", Limits({100, 0}, {400, 100}), {100, 28.9f}},
      {"Add", Limits({0, 0}, {400, 30}), {55.6f, 28.9f}},
      {"Add", Limits({0, 32}, {400, 100}), {55.6f, 32}},
      {"Add", Limits({0, 0}, {400, 20}), {55.6f, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Node node = menu_button::layout(c.label, c.limits);
    EXPECT_NEAR(node.size.width, c.expected.width, 1e-3);
    EXPECT_NEAR(node.size.height, c.expected.height, 1e-3);
    // The button is a leaf in the layout: its label and arrow have no nodes of their own.
    EXPECT_TRUE(node.children.empty());
  }
}

// The box spans 10 to 110 across and 10 to 40 down, and the arrow strip is its last 22 px, from
// 110 - 22 = 88. Left and top edges belong to the box, right and bottom edges do not, so x = 88 is
// already the arrow and x = 110 is outside.
TEST_F(MenuButtonTest, TellsTheLabelFromTheArrowStrip) {
  const Rectangle bounds{10, 10, 100, 30};
  struct Case {
    Point at;
    Zone zone;
  };
  const std::vector<Case> cases = {
      {{9.9f, 20}, Zone::Outside}, {{10, 10}, Zone::Label},        {{87.9f, 20}, Zone::Label},
      {{88, 20}, Zone::Arrow},     {{109.9f, 39.9f}, Zone::Arrow}, {{110, 20}, Zone::Outside},
      {{50, 40}, Zone::Outside},   {{50, 9}, Zone::Outside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.at.x << ", " << c.at.y);
    EXPECT_EQ(menu_button_hit_test(Cursor::available(c.at), bounds), c.zone);
  }
  // A cursor that is not available has no position, so it cannot be in either zone.
  EXPECT_EQ(menu_button_hit_test(Cursor::unavailable(), bounds), Zone::Outside);
}

TEST_F(MenuButtonTest, SendsItsMessageOrItsOptionsOnceAndClosesOnAnyPress) {
  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  const Point label{add.x + 10, add.y + 10};
  const Point arrow{add.right() - 5, add.y + 10};

  // A click is a press and a release, and the pair must yield a single message.
  EXPECT_EQ(screen.click(label), std::vector<Msg>{Msg::Add});
  EXPECT_FALSE(is_open(screen));

  EXPECT_TRUE(screen.click(arrow).empty());
  ASSERT_TRUE(is_open(screen));
  // Elements are rebuilt for each view, so the open flag has to live in state that outlasts them.
  screen.view(toolbar());  // a new view keeps the list open
  ASSERT_TRUE(is_open(screen));
  // The list starts at the button's bottom edge with one row 32.9 px high, so 16 px down is about
  // its middle.
  const std::vector<Msg> chosen = screen.click({add.x + 20, add.bottom() + 16});
  EXPECT_EQ(chosen, std::vector<Msg>{Msg::FromList});
  EXPECT_FALSE(is_open(screen));

  struct Closing {
    std::string name;
    Point at;
  };
  // Each of these places would do something else, or nothing, with the list closed. While it is
  // open, a press there must do no more than close it.
  const Rectangle other = other_bounds(screen);
  const std::vector<Closing> closings = {
      {"a press far away", {390, 290}},
      {"a press on the label", label},
      {"a press on the arrow", arrow},
      {"a press on another button", other.center()},
  };
  for (const Closing& c : closings) {
    SCOPED_TRACE(c.name);
    // Each case leaves the list closed, so the arrow is clicked again to open it for the next one.
    screen.click(arrow);
    ASSERT_TRUE(is_open(screen));
    screen.move_to(c.at);
    // Press and release are sent apart so that the status of the press can be read before the
    // release replaces it.
    EXPECT_TRUE(screen.send(mouse::Event{mouse::ButtonPressed{mouse::Button::Left}}).empty());
    // Captured means that the press stops at the list and does not also reach the control below
    // it.
    EXPECT_EQ(screen.last().statuses, std::vector<EventStatus>{EventStatus::Captured});
    // Over the other button this release yields nothing either, because that button did not get
    // the press.
    EXPECT_TRUE(screen.send(mouse::Event{mouse::ButtonReleased{mouse::Button::Left}}).empty());
    EXPECT_FALSE(is_open(screen));
  }

  // A finger works as the mouse does.
  EXPECT_EQ(screen.send(touch::Event{touch::FingerPressed{1, label}}), std::vector<Msg>{Msg::Add});
}

TEST_F(MenuButtonTest, EscapeClosesTheOpenList) {
  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  // With the list closed, Escape has to be left unhandled so that something else can use it.
  screen.key(keyboard::Key::named(keyboard::Named::Escape));
  EXPECT_EQ(screen.last().statuses, std::vector<EventStatus>{EventStatus::Ignored}) << "closed: not its key";
  screen.click({add.right() - 5, add.y + 10});
  ASSERT_TRUE(is_open(screen));
  EXPECT_TRUE(screen.key(keyboard::Key::named(keyboard::Named::Escape)).empty());
  EXPECT_EQ(screen.last().statuses, std::vector<EventStatus>{EventStatus::Captured});
  EXPECT_FALSE(is_open(screen));
  // Closed so, the next press on the label sends the button's message again.
  EXPECT_EQ(screen.click({add.x + 10, add.y + 10}), std::vector<Msg>{Msg::Add});
}

// From the keyboard: Tab reaches the button and shows a ring round it, Space or Enter sends the
// label's message, Down or Alt+Down opens the list at its first choice, Enter or Space chooses,
// Escape closes without a choice, and Tab closes it and goes on to the next control.
TEST_F(MenuButtonTest, TheKeyboardReachesItSendsItsLabelAndChoosesFromItsList) {
  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  // Space carries its text as well, as a typed character would; the other keys used here type
  // nothing.
  const auto key = [&](keyboard::Named named, keyboard::Modifiers modifiers = {}) {
    const std::optional<std::string> text =
        named == keyboard::Named::Space ? std::optional<std::string>(" ") : std::nullopt;
    return screen.send(keyboard::Event{keyboard::KeyPressed{keyboard::Key::named(named), modifiers, text}});
  };
  // The ring is a quad with a border and a clear background that reaches beyond the button on all
  // four sides. The button's own box has the same bounds as the button, so it does not count.
  const auto ring_around = [&](const Rectangle& bounds) {
    for (const DrawnQuad& quad : record(screen).quads)
      if (quad.border.width > 0 && quad.background.a == 0 && quad.bounds.x < bounds.x &&
          quad.bounds.right() > bounds.right() && quad.bounds.y < bounds.y && quad.bounds.bottom() > bounds.bottom())
        return true;
    return false;
  };
  EXPECT_TRUE(key(keyboard::Named::Space).empty()) << "not focused: not its key";
  EXPECT_FALSE(ring_around(add));
  key(keyboard::Named::Tab);
  EXPECT_TRUE(ring_around(add)) << "Tab reaches the menu button first";
  EXPECT_EQ(key(keyboard::Named::Space), std::vector<Msg>{Msg::Add});
  EXPECT_EQ(key(keyboard::Named::Enter), std::vector<Msg>{Msg::Add});
  EXPECT_FALSE(is_open(screen));

  for (const keyboard::Modifiers opener : {keyboard::Modifiers{}, keyboard::Modifiers{.alt = true}}) {
    // Opening by key sends no message, just as opening by a click on the arrow does not.
    EXPECT_TRUE(key(keyboard::Named::ArrowDown, opener).empty());
    ASSERT_TRUE(is_open(screen));
    // No arrow key is pressed in between, so Enter takes the row that opening has hovered.
    EXPECT_EQ(key(keyboard::Named::Enter), std::vector<Msg>{Msg::FromList}) << "the first choice is hovered";
    EXPECT_FALSE(is_open(screen));
  }
  key(keyboard::Named::ArrowDown);
  EXPECT_EQ(key(keyboard::Named::Space), std::vector<Msg>{Msg::FromList});
  key(keyboard::Named::ArrowDown);
  EXPECT_TRUE(key(keyboard::Named::Escape).empty());
  EXPECT_EQ(screen.last().statuses, std::vector<EventStatus>{EventStatus::Captured});
  EXPECT_FALSE(is_open(screen));

  key(keyboard::Named::ArrowDown);
  ASSERT_TRUE(is_open(screen));
  EXPECT_TRUE(key(keyboard::Named::Tab).empty());
  EXPECT_FALSE(is_open(screen)) << "Tab closes the list";
  EXPECT_TRUE(ring_around(other_bounds(screen))) << "and goes on";
  EXPECT_FALSE(ring_around(add));
  // The ring alone would show only the drawing; the message proves that the keyboard focus has
  // moved as well.
  EXPECT_EQ(key(keyboard::Named::Space), std::vector<Msg>{Msg::Other});
  key(keyboard::Named::Tab, {.shift = true});
  EXPECT_TRUE(ring_around(add)) << "Shift+Tab comes back";
  // The ring is recognised by its shape, not its colour, so the same check serves in both themes.
  dark_theme.store(1);
  EXPECT_TRUE(ring_around(add)) << "in the dark theme too";
}

// The width is the larger of the button's width and the longest label plus 16 px, 8 on each side.
// "Go" is narrower than 200, so the button's 200 wins; the long label is wider than 50, so its
// text decides.
TEST_F(MenuButtonTest, ListIsAtLeastAsWideAsTheButtonAndDropsFromIt) {
  const Metrics& metrics = headless_platform().metrics();
  const std::vector<std::string> short_label{"Go"};
  EXPECT_FLOAT_EQ(menu_button::list_width(metrics, short_label, 200), 200);
  const std::vector<std::string> long_label{"PDF list from text/csv file"};
  // Must measure with the size, line height and font that the list itself uses, or the expected
  // width would be off.
  const float text_width = metrics.measure(single_line(long_label[0], 13, LineHeight{}, Font{})).width;
  EXPECT_FLOAT_EQ(menu_button::list_width(metrics, long_label, 50), text_width + 16);

  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  screen.click({add.right() - 5, add.y + 10});
  const DrawLog log = record(screen);
  const auto* option = log.text("PDF list from text/csv file");
  ASSERT_NE(option, nullptr);
  EXPECT_FLOAT_EQ(option->size, 13);
  EXPECT_NEAR(option->position.x, add.x + 8, 0.01);
  // Padding of 8 above and below a 16.9-px line of text makes the row 32.9 px high.
  EXPECT_NEAR(option->position.y, add.bottom() + 8, 0.01);
  // The cursor is still on the arrow after the click, so the option shows its plain colour here
  // and not that of a hovered one.
  EXPECT_TRUE(near(option->color, current_palette().body_text));
  // The list's box: the last quad drawn, from the button's left edge, one 32.9-px row high.
  const DrawnQuad& list = log.quads.back();
  EXPECT_NEAR(list.bounds.x, add.x, 0.01);
  EXPECT_NEAR(list.bounds.y, add.bottom(), 0.01);
  EXPECT_NEAR(list.bounds.width, text_width + 16, 0.01);
  EXPECT_NEAR(list.bounds.height, 32.9, 0.01);
  EXPECT_TRUE(near(list.border.color, current_palette().accent));
}

// The face's box, the zone painted over it, the label and the arrow, in each status and theme.
TEST_F(MenuButtonTest, DrawsItsFaceForEachStatus) {
  struct Case {
    std::string name;
    bool open;
    Point cursor;  // relative to the button
    // Pointers to palette members let a case name a colour by its role; p.*c.face then reads it
    // from the palette of the theme under test.
    Color ThemePalette::*face;
    Color ThemePalette::*border;
    Color ThemePalette::*zone;  // nullptr: nothing painted over the face
    Rectangle zone_area;        // relative to the button, w being its width
  };
  for (std::uint8_t dark : {0, 1}) {
    dark_theme.store(dark);
    const ThemePalette& p = current_palette();
    Screen<Msg> screen({400, 300});
    screen.view(toolbar());
    const Rectangle add = add_bounds(screen);
    const float w = add.width, h = add.height;
    // The zones lie inside the 1-px border and meet where the arrow strip begins. With w = 55.6
    // the label zone runs from 1 to 33.6 and the arrow zone from 33.6 to 54.6.
    const std::vector<Case> cases = {
        {"idle", false, {-10, -10}, &ThemePalette::surface, &ThemePalette::border_color, nullptr, {}},
        {"label hovered",
         false,
         {5, 5},
         &ThemePalette::hover_surface,
         &ThemePalette::border_color,
         &ThemePalette::hover_surface,
         {1, 1, w - 23, h - 2}},
        {"arrow hovered",
         false,
         {w - 3, 5},
         &ThemePalette::surface,
         &ThemePalette::border_color,
         &ThemePalette::pressed_surface,
         {w - 22, 1, 21, h - 2}},
        {"open, cursor away", true, {-10, -10}, &ThemePalette::surface, &ThemePalette::accent, nullptr, {}},
        {"open, cursor on the arrow",
         true,
         {w - 3, 5},
         &ThemePalette::surface,
         &ThemePalette::accent,
         &ThemePalette::pressed_surface,
         {w - 22, 1, 21, h - 2}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name + (dark ? " (dark)" : " (light)"));
      // The cases share one screen, so the list stays as the last case left it. The arrow is
      // clicked only when that differs from what this case wants, since another click would close
      // an open list.
      const bool is_open_now = is_open(screen);
      if (c.open != is_open_now) screen.click({add.right() - 5, add.y + 5});
      // Has to follow the click, which leaves the cursor on the arrow and would light that zone.
      screen.move_to({add.x + c.cursor.x, add.y + c.cursor.y});
      const DrawLog log = record(screen);
      ASSERT_GE(log.quads.size(), 1u);
      // The face is painted first; a lit zone comes right after it, on top.
      const DrawnQuad& face = log.quads[0];
      EXPECT_EQ(face.bounds, add);
      EXPECT_TRUE(near(face.background, p.*c.face));
      EXPECT_TRUE(near(face.border.color, p.*c.border));
      EXPECT_FLOAT_EQ(face.border.width, 1);
      EXPECT_FLOAT_EQ(face.border.radius.top_left, 4);
      // A second quad may also be something else, such as the open list's box at the button's
      // bottom edge. A zone is told from it by its top, 1 px below the button's.
      const bool zone_drawn = log.quads.size() > 1 && log.quads[1].bounds.y == add.y + 1;
      // Stops the test on a mismatch, so that quads[1] below is read only when it exists and is a
      // zone.
      ASSERT_EQ(zone_drawn, c.zone != nullptr);
      if (c.zone) {
        EXPECT_EQ(log.quads[1].bounds, c.zone_area.translated({add.x, add.y}));
        EXPECT_TRUE(near(log.quads[1].background, p.*c.zone));
      }
      const auto* label = log.text("Add");
      ASSERT_NE(label, nullptr);
      EXPECT_FLOAT_EQ(label->size, 13);
      EXPECT_NEAR(label->position.x, add.x + 6, 0.01);
      EXPECT_NEAR(label->position.y + label->bounds.height / 2, add.y + h / 2, 0.01);
      EXPECT_TRUE(near(label->color, p.body_text));
      // The arrow sits inside the button, centred 11 px from its right edge.
      ASSERT_GE(log.svgs.size(), 1u);
      const Rectangle arrow = log.svgs[0].bounds;
      // 11 px is half of the 22-px arrow strip.
      EXPECT_NEAR(arrow.center().x, add.right() - 11, 0.01);
      EXPECT_NEAR(arrow.center().y, add.y + h / 2, 0.01);
      EXPECT_LE(arrow.right(), add.right());
      EXPECT_TRUE(near(*log.svgs[0].tint, p.body_text));
    }
  }
}

// A move asks for a redraw when the look it leads to differs from the one last drawn, so the
// draw() calls between the moves are part of the test: each sets the look that later moves are
// compared with.
TEST_F(MenuButtonTest, AsksForARedrawOnlyWhenItsLookChanges) {
  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  screen.move_to({add.x + 5, add.y + 5});
  EXPECT_FALSE(screen.last().redraw_requested);  // nothing drawn yet, nothing to correct
  screen.draw();
  screen.move_to({add.x + 8, add.y + 6});
  EXPECT_FALSE(screen.last().redraw_requested);  // still over the label
  screen.move_to({add.right() - 4, add.y + 6});
  EXPECT_TRUE(screen.last().redraw_requested);  // over the arrow now
  screen.draw();
  screen.move_to({add.right() - 3, add.y + 7});
  EXPECT_FALSE(screen.last().redraw_requested);
  // Nothing was drawn since the arrow was lit, so leaving the button must ask for a redraw to
  // clear it.
  screen.move_to({300, 200});
  EXPECT_TRUE(screen.last().redraw_requested);
}

// While the list is open a press anywhere acts on it, if only to close it, so the hand shows even
// at (300, 250), where a closed button leaves the cursor alone.
TEST_F(MenuButtonTest, ShowsThePointingHandOverItAndAnywhereWhileOpen) {
  Screen<Msg> screen({400, 300});
  screen.view(toolbar());
  const Rectangle add = add_bounds(screen);
  EXPECT_EQ(screen.ui().mouse_interaction(Cursor::available({add.x + 3, add.y + 3})), MouseInteraction::Pointer);
  EXPECT_EQ(screen.ui().mouse_interaction(Cursor::available({300, 250})), MouseInteraction::None);
  screen.click({add.right() - 5, add.y + 10});
  EXPECT_EQ(screen.ui().mouse_interaction(Cursor::available({300, 250})), MouseInteraction::Pointer);
}

TEST_F(MenuButtonTest, TranslatesItsLabelsWhenTheViewIsBuilt) {
  // Must come before the view is built, because the labels are translated at that moment.
  set_locale(Language::Spanish);
  Screen<Msg> screen({500, 300});
  screen.view(container<Msg>(row<Msg>(add_menu_button<Msg>(Msg::Add, Msg::FromList),
                                      clear_menu_button<Msg>(Msg::Clear, Msg::ClearSettings)))
                  .padding(20));
  const Node& row = screen.ui().layout().children[0];
  // Seven bytes in UTF-8: 7 * 7.2 + 34 = 84.4.
  EXPECT_NEAR(row.children[0].size.width, 84.4, 1e-3);  // "Añadir"
  const Rectangle clear = row.children[1].bounds().translated({row.position.x, row.position.y});
  EXPECT_EQ(screen.click({clear.x + 5, clear.y + 5}), std::vector<Msg>{Msg::Clear});
  screen.click({clear.right() - 5, clear.y + 5});
  const DrawLog log = record(screen);
  EXPECT_NE(log.text("Vaciar"), nullptr);
  ASSERT_NE(log.text("Restablecer toda la configuración"), nullptr);
  // Points into the log, which is a local copy of the drawing and so stays valid through the click
  // below.
  const auto* option = log.text("Restablecer toda la configuración");
  // The click goes to where the option was drawn, so the test does not depend on the list's
  // padding or on the width of the Spanish text.
  EXPECT_EQ(screen.click({option->position.x + 5, option->position.y + 5}), std::vector<Msg>{Msg::ClearSettings});
}

TEST_F(MenuButtonTest, Pictures) {
  // Each picture shows what its name says: the face plain, the label half or the arrow half
  // lit, and the open list below the button with its hovered option in the accent colour.
  constexpr const char* option = "PDF list from text/csv file";
  for (std::uint8_t dark : {0, 1}) {
    dark_theme.store(dark);
    const std::string theme = dark ? "dark" : "light";
    SCOPED_TRACE(theme);
    const ThemePalette& p = current_palette();
    // Drawn at a scale of 2. The points below stay in logical pixels, and pixel_is is given the
    // same scale to find them in the picture.
    Screen<Msg> screen({320, 110}, 2);
    // Builds a new element on each call, as the screen is given a view twice in each theme.
    auto view = [] {
      return Element<Msg>(container<Msg>(row<Msg>(add_menu_button<Msg>(Msg::Add, Msg::FromList),
                                                  clear_menu_button<Msg>(Msg::Clear, Msg::ClearSettings))
                                             .spacing(8))
                              .padding(16));
    };
    screen.view(view());
    const Rectangle add = add_bounds(screen);
    // A point of each half above the label and the arrow, clear of the rounded corners.
    const Point label_half{add.x + 8, add.y + 3};
    const Point arrow_half{add.right() - 8, add.y + 3};

    // The cursor has not been moved yet, so neither half is lit.
    const Pixels closed = screen.picture("menu_button_closed_" + theme);
    EXPECT_TRUE(pixel_is(closed, label_half.x, label_half.y, p.surface, 2));
    EXPECT_TRUE(pixel_is(closed, arrow_half.x, arrow_half.y, p.surface, 2));
    EXPECT_NE(record(screen).text("Add"), nullptr);
    EXPECT_NE(record(screen).text("Clear"), nullptr);
    EXPECT_EQ(record(screen).text(option), nullptr);

    screen.move_to({add.x + 10, add.y + 10});
    const Pixels label_hovered = screen.picture("menu_button_label_hovered_" + theme);
    EXPECT_TRUE(pixel_is(label_hovered, label_half.x, label_half.y, p.hover_surface, 2));

    screen.move_to({add.right() - 6, add.y + 12});
    const Pixels arrow_hovered = screen.picture("menu_button_arrow_hovered_" + theme);
    EXPECT_TRUE(pixel_is(arrow_hovered, arrow_half.x, arrow_half.y, p.pressed_surface, 2));
    // Lighting the arrow has to leave the label half plain, even though the cursor was there a
    // moment ago.
    EXPECT_TRUE(pixel_is(arrow_hovered, label_half.x, label_half.y, p.surface, 2));

    screen.click({add.right() - 6, add.y + 12});
    screen.view(view());
    // 14 px below the button is inside the list's one row, which makes its option the hovered one.
    screen.move_to({add.x + 30, add.bottom() + 14});
    screen.picture("menu_button_open_" + theme);
    // The open list is checked from the log, where the option's text colour can be read exactly
    // instead of from the edges of drawn letters.
    const DrawLog open = record(screen);
    const auto* shown = open.text(option);
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(shown->position.y, add.bottom());
    EXPECT_TRUE(near(shown->color, p.accent)) << "the hovered option";
  }
}

}  // namespace
}  // namespace vintrelsheaf
