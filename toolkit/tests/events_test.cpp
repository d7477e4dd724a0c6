#include "widget_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace toolkit {
namespace {

using namespace testing;

// A 100 x 40 button at the top-left inside a row-selecting mouse area of 300 x 40.
Element<Msg> row_with_button() {
  return mouse_area<Msg>(row<Msg>(button<Msg>(box(80, 30)).on_press("button").padding(5), box(200, 40)))
      .on_press("row");
}

TEST(Events, AWidgetThatCapturesAPressKeepsItFromItsParent) {
  Harness<Msg> h;
  h.view(row_with_button());
  EXPECT_EQ(h.click({10, 10}), Msgs{"button"});
  EXPECT_TRUE(h.captured());
  // Elsewhere on the line the press falls through to the mouse area.
  EXPECT_EQ(h.click({200, 10}), Msgs{"row"});
  // Outside everything nothing happens and the event is not captured.
  EXPECT_EQ(h.click({350, 100}), Msgs{});
  EXPECT_FALSE(h.captured());
}

TEST(Events, AReleaseOutsideStillReachesTheButton) {
  Harness<Msg> h;
  h.view(row_with_button());
  h.move_to({10, 10});
  EXPECT_EQ(h.press(), Msgs{});
  h.move_to({350, 200});
  // The release ends the press without a message; a later release over it does nothing.
  EXPECT_EQ(h.release(), Msgs{});
  h.move_to({10, 10});
  EXPECT_EQ(h.release(), Msgs{});
}

TEST(Events, ADisabledButtonIsInertAndLetsThePressFallThrough) {
  Harness<Msg> h;
  h.view(mouse_area<Msg>(button<Msg>(box(80, 30))).on_press("area"));
  EXPECT_EQ(h.click({10, 10}), Msgs{"area"});
}

TEST(Events, OverlaysSeeEventsFirstAndHideTheCursorFromBelow) {
  // A pick list opened over a button: a press on an option chooses it and does not press
  // the button underneath; the pick list closes on the same press.
  const std::vector<std::string> options = {"one", "two", "three"};
  auto view = [&] {
    return column<Msg>(pick_list<Msg>(options, std::optional<std::string>("one"), [](std::string s) { return s; })
                           .width(100)
                           .text_size(10)
                           .padding(5),
                       button<Msg>(box(100, 100)).on_press("below").padding(0));
  };
  Harness<Msg> h;
  h.view(view());
  const float field_height = h.ui.layout().children[0].size.height;  // 10 * 1.3 + 10 = 23
  EXPECT_FLOAT_EQ(field_height, 23);
  EXPECT_EQ(h.click({50, 10}), Msgs{});  // opens
  h.view(view());
  // Options are 23 high below the field: "two" spans 46..69.
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({50, 50})), MouseInteraction::Pointer);
  EXPECT_EQ(h.click({50, 50}), Msgs{"two"});
  h.view(view());
  // Closed again: the same spot now presses the button.
  EXPECT_EQ(h.click({50, 50}), Msgs{"below"});
}

// A focused field takes the keys it uses; the others, Ctrl+R and Ctrl+O among them, reach the
// window's shortcuts as if no field had the focus.
TEST(Events, KeyPressesAreCapturedOnlyByAFocusedFieldThatUsesThem) {
  using keyboard::Key;
  using keyboard::Named;
  struct Case {
    const char* name;
    Key key;
    keyboard::Modifiers modifiers;
    std::optional<std::string> text;
    bool taken;
  };
  const keyboard::Modifiers ctrl{.control = true};
  const Case cases[] = {
      {"a letter", Key::character("r"), {}, "r", true},
      {"Backspace", Key::named(Named::Backspace), {}, std::nullopt, true},
      {"Delete", Key::named(Named::Delete), {}, std::nullopt, true},
      {"Left", Key::named(Named::ArrowLeft), {}, std::nullopt, true},
      {"Home", Key::named(Named::Home), {}, std::nullopt, true},
      {"Enter, which submits", Key::named(Named::Enter), {}, std::nullopt, true},
      {"Ctrl+A", Key::character("a"), ctrl, "\x01", true},
      {"Ctrl+V", Key::character("v"), ctrl, "\x16", true},
      {"Ctrl+R", Key::character("r"), ctrl, "\x12", false},
      {"Ctrl+O", Key::character("o"), ctrl, "\x0f", false},
      {"Ctrl+Shift+O", Key::character("O"), {.shift = true, .control = true}, std::nullopt, false},
      {"Up", Key::named(Named::ArrowUp), {}, std::nullopt, false},
      {"Page Down", Key::named(Named::PageDown), {}, std::nullopt, false},
      {"F5", Key::named(Named::F5), {}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness<Msg> h;
    h.view(column<Msg>(text_input<Msg>("", "text").on_input([](std::string s) { return s; }).on_submit("submit"))
               .width(Fill));
    h.key(c.key, c.modifiers, c.text);
    EXPECT_FALSE(h.captured()) << "no field has the focus";
    h.click({10, 10});
    h.key(c.key, c.modifiers, c.text);
    EXPECT_EQ(h.captured(), c.taken);
  }
  // Without on_submit, Enter is not the field's either.
  Harness<Msg> h;
  h.view(column<Msg>(text_input<Msg>("", "").on_input([](std::string s) { return s; })).width(Fill));
  h.click({10, 10});
  EXPECT_TRUE(h.key(keyboard::Key::named(keyboard::Named::Enter)).empty());
  EXPECT_FALSE(h.captured());
}

TEST(Events, MapTurnsMessagesIntoTheParentsType) {
  Harness<int> h;
  Element<Msg> inner = button<Msg>(box(50, 50)).on_press("hello");
  h.view(column<int>(std::move(inner).map([](const Msg& s) { return int(s.size()); })));
  EXPECT_EQ(h.click({10, 10}), std::vector<int>{5});
}

TEST(Events, CursorShapeComesFromTheWidgetUnderIt) {
  Harness<Msg> h;
  h.view(column<Msg>(button<Msg>(box(50, 20)).on_press("b").padding(0),
                     text_input<Msg>("", "").on_input([](std::string s) { return s; }).width(100),
                     mouse_area<Msg>(box(50, 20)).interaction(MouseInteraction::ResizingHorizontally)));
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({10, 10})), MouseInteraction::Pointer);
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({10, 30})), MouseInteraction::Text);
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({10, 60})), MouseInteraction::ResizingHorizontally);
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::available({300, 200})), MouseInteraction::None);
  EXPECT_EQ(h.ui.mouse_interaction(Cursor::unavailable()), MouseInteraction::None);
}

TEST(Events, CheckboxAndRadioPublishTheirChoice) {
  Harness<Msg> h;
  enum class Pick { A, B };
  h.view(column<Msg>(
      checkbox<Msg>("ok", false).on_toggle([](bool b) { return b ? std::string("on") : std::string("off"); }),
      checkbox<Msg>("disabled", true),
      radio<Msg>("b", Pick::B, std::optional<Pick>(Pick::A), [](Pick p) { return p == Pick::B ? "B" : "A"; })));
  EXPECT_EQ(h.click({5, 5}), Msgs{"on"});
  const float second = h.ui.layout().children[1].position.y;
  EXPECT_EQ(h.click({5, second + 5}), Msgs{});
  const float third = h.ui.layout().children[2].position.y;
  EXPECT_EQ(h.click({5, third + 5}), Msgs{"B"});
}

// A widget whose look follows the pointer asks for a redraw when the pointer enters or leaves
// it, and only then: nothing else repaints a window for a pointer that just moves.
TEST(Events, HoverEnterAndLeaveAskForARedraw) {
  struct Case {
    const char* name;
    std::function<Element<Msg>()> widget;
    bool look_follows_pointer;
  };
  const auto echo = [](std::string s) { return s; };
  const std::vector<Case> cases = {
      {"text input", [&] { return Element<Msg>(text_input<Msg>("Name", "").on_input(echo)); }, true},
      {"checkbox", [] { return Element<Msg>(checkbox<Msg>("Keep", false).on_toggle([](bool) { return Msg("t"); })); },
       true},
      {"radio",
       [] { return Element<Msg>(radio<Msg>("One", 1, std::optional<int>(2), [](int) { return Msg("r"); })); }, true},
      {"pick list",
       [&] {
         return Element<Msg>(pick_list<Msg>(std::vector<std::string>{"a", "b"}, std::optional<std::string>(), echo));
       },
       true},
      {"button", [] { return Element<Msg>(button<Msg>(box(40, 20)).on_press("b")); }, true},
      {"scrollable", [] { return Element<Msg>(scrollable<Msg>(box(100, 250)).width(100).height(100)); }, true},
      {"disabled text input", [] { return Element<Msg>(text_input<Msg>("Name", "")); }, false},
      {"disabled checkbox", [] { return Element<Msg>(checkbox<Msg>("Keep", false)); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness<Msg> h;
    h.view(container<Msg>(c.widget()).padding(10));  // the widget starts at (10, 10)
    const auto redraw_after = [&](auto&& step) {
      step();
      return h.last.redraw_requested;
    };
    EXPECT_FALSE(redraw_after([&] { h.move_to({5, 5}); })) << "outside";
    EXPECT_EQ(redraw_after([&] { h.move_to({14, 14}); }), c.look_follows_pointer) << "entered";
    EXPECT_FALSE(redraw_after([&] { h.move_to({15, 15}); })) << "moved inside";
    EXPECT_EQ(redraw_after([&] { h.move_to({5, 5}); }), c.look_follows_pointer) << "left";
    h.move_to({14, 14});
    EXPECT_EQ(redraw_after([&] {
                h.cursor = Cursor::unavailable();
                h.send(mouse::Event{mouse::CursorLeft{}});
              }),
              c.look_follows_pointer)
        << "left the window";
  }
}

}  // namespace
}  // namespace toolkit
