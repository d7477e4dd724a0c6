// The keyboard's reach: Tab and Shift+Tab through every kind of control in view order, Space and
// Enter pressing the focused one, pick lists worked from the keyboard, the focus scrolled into
// view and carried on past a control that went away, and what a pointer press does to it.
#include "offscreen.hpp"
#include "widget_fixture.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using namespace testing;
using keyboard::Key;
using keyboard::Named;

const Key tab = Key::named(Named::Tab);

// One control of every kind in a row, each publishing "<name>" (the field "field:<text>", the
// pick list "pick:<option>"), with a disabled button, a disabled checkbox and a mouse area that
// was not made focusable among them, which Tab passes over.
Element<Msg> every_control() {
  return row<Msg>(
             text_input<Msg>("", "").width(30).on_input([](std::string s) { return "field:" + s; }),
             button<Msg>(text("b")).on_press("button"), button<Msg>(text("off")),
             checkbox<Msg>("c", false).on_toggle([](bool on) { return std::string(on ? "check:on" : "check:off"); }),
             checkbox<Msg>("off", false),
             radio<Msg>("r", 1, std::optional<int>(), [](int) { return std::string("radio"); }),
             pick_list<Msg>(std::vector<std::string>{"one", "two"}, std::optional<std::string>("one"),
                            [](std::string s) { return "pick:" + s; })
                 .text_size(10),
             mouse_area<Msg>(text("plain")).on_press("plain"),
             mouse_area<Msg>(text("title")).on_press("title").focusable())
      .spacing(10);
}

// What Space makes the focused control publish (the field takes it as typing).
std::string pressed(Harness<Msg>& h) {
  const Msgs messages = h.key(Key::named(Named::Space), {}, " ");
  return messages.empty() ? "none" : messages[0];
}

TEST(Focus, TabVisitsEveryEnabledControlInViewOrder) {
  Harness<Msg> h({600, 100});
  h.view(every_control());
  const std::vector<std::string> order{"field: ", "button", "check:on", "radio", "pick", "title"};
  for (const std::string& expected : order) {
    h.key(tab);
    EXPECT_TRUE(h.captured());
    const std::string got = pressed(h);
    // Space on a pick list opens it and publishes nothing; Escape closes it again.
    if (expected == "pick") {
      EXPECT_EQ(got, "none");
      h.key(Key::named(Named::Escape));
    } else {
      EXPECT_EQ(got, expected);
    }
    h.view(every_control());
  }
  // Round from the last to the first, and back with Shift+Tab.
  h.key(tab);
  EXPECT_EQ(pressed(h), "field: ");
  h.view(every_control());
  h.key(tab, {.shift = true});
  EXPECT_EQ(pressed(h), "title");
  h.key(tab, {.shift = true});
  h.key(tab, {.shift = true});
  EXPECT_EQ(pressed(h), "radio");
}

TEST(Focus, EnterPressesTooAndShortcutsPassAFocusedControl) {
  Harness<Msg> h;
  h.view(column<Msg>(button<Msg>(text("b")).on_press("button"),
                     checkbox<Msg>("c", true).on_toggle([](bool on) { return std::string(on ? "on" : "off"); })));
  h.key(tab);
  EXPECT_EQ(h.key(Key::named(Named::Enter)), Msgs{"button"});
  EXPECT_TRUE(h.captured());
  // Ctrl+R, Ctrl+Enter, Delete and Escape are the application's.
  struct Case {
    Key key;
    keyboard::Modifiers modifiers;
  };
  for (const Case& c : std::vector<Case>{{Key::character("r"), {.control = true}},
                                         {Key::named(Named::Enter), {.control = true}},
                                         {Key::named(Named::Delete), {}},
                                         {Key::named(Named::Escape), {}}}) {
    EXPECT_EQ(h.key(c.key, c.modifiers), Msgs{});
    EXPECT_FALSE(h.captured());
  }
  h.key(tab);
  EXPECT_EQ(h.key(Key::named(Named::Enter)), Msgs{"off"}) << "the checkbox unticks";
  // Nothing focused: Space and Enter go on to the application.
  h.click({390, 290});
  EXPECT_EQ(h.key(Key::named(Named::Enter)), Msgs{});
  EXPECT_FALSE(h.captured());
}

TEST(Focus, APointerPressTakesTheFocusAway) {
  Harness<Msg> h;
  h.view(column<Msg>(button<Msg>(text("b")).on_press("button"), box(10, 10)));
  h.key(tab);
  h.click({200, 200});
  EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{});
  // Tab then starts again from the first control.
  h.key(tab);
  EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{"button"});
}

// Three buttons, the middle one ("remove") pressable only while `with_middle`.
Element<Msg> three_buttons(bool with_middle) {
  return row<Msg>(
             button<Msg>(text("a")).on_press("a"),
             button<Msg>(text("remove")).on_press_maybe(with_middle ? std::optional<Msg>("remove") : std::nullopt),
             button<Msg>(text("c")).on_press("c"))
      .spacing(10);
}

TEST(Focus, GoesOnFromTheControlThatWasDisabledUnderIt) {
  for (bool backwards : {false, true}) {
    SCOPED_TRACE(backwards);
    Harness<Msg> h;
    h.view(three_buttons(true));
    h.key(tab);
    h.key(tab);
    EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{"remove"});
    h.view(three_buttons(false));  // the press disabled the button it pressed
    h.key(tab, {.shift = backwards});
    EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{backwards ? "a" : "c"});
  }
}

TEST(Focus, TabScrollsTheFocusedControlIntoEveryScrollableAroundIt) {
  // A page that scrolls, holding a button and a list that scrolls; the list's last button lies
  // below both.
  Harness<Msg> h({200, 100});
  auto list = column<Msg>();
  for (int i = 0; i < 6; ++i) list.add(button<Msg>(text("b")).height(30).padding(0).on_press(std::to_string(i)));
  h.view(scrollable<Msg>(column<Msg>(button<Msg>(text("top")).height(30).padding(0).on_press("top"), box(10, 150),
                                     scrollable<Msg>(std::move(list)).height(60))
                             .width(Fill))
             .height(100)
             .width(200));
  for (int i = 0; i < 7; ++i) h.key(tab);
  EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{"5"});
  Tree& page = h.ui.tree();
  Tree& inner = page.children[0].children[2];
  // The list scrolls to its end (120), where the button shows with its ring; the page then shows
  // the list's end, its own end (140).
  EXPECT_FLOAT_EQ(inner.state.get<scroll::State>().offset.y, 120);
  EXPECT_FLOAT_EQ(page.state.get<scroll::State>().offset.y, 140);
  // Round to the first: the page scrolls back up; the list, not around it, stays.
  h.key(tab);
  EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{"top"});
  EXPECT_FLOAT_EQ(inner.state.get<scroll::State>().offset.y, 120);
  EXPECT_FLOAT_EQ(page.state.get<scroll::State>().offset.y, 0);
  // Shift+Tab to the list's first button: it shows, moving each scrollable as little as it can.
  for (int i = 0; i < 6; ++i) h.key(tab, {.shift = true});
  EXPECT_EQ(h.key(Key::named(Named::Space)), Msgs{"0"});
  EXPECT_FLOAT_EQ(inner.state.get<scroll::State>().offset.y, 0);
  EXPECT_FLOAT_EQ(page.state.get<scroll::State>().offset.y, 140) << "the page showed the list already";
}

struct PickFixture {
  std::vector<std::string> options{"alpha", "beta", "a rather long option", "delta"};
  std::optional<std::string> selected = "beta";
  Harness<Msg> h{{300, 300}};

  void rebuild() {
    h.view(column<Msg>(
        pick_list<Msg>(options, selected, [](std::string s) { return s; }).width(60).text_size(10).padding(5)));
  }
  picker::State& state() { return h.ui.tree().children[0].state.get<picker::State>(); }
  Msgs key(Named n, keyboard::Modifiers m = {}) {
    Msgs out = h.key(Key::named(n), m);
    rebuild();
    return out;
  }
};

TEST(PickListKeys, OpenMoveChooseAndClose) {
  struct Opener {
    Named key;
    keyboard::Modifiers modifiers;
  };
  for (const Opener& opener :
       std::vector<Opener>{{Named::Space, {}}, {Named::Enter, {}}, {Named::ArrowDown, {.alt = true}}}) {
    PickFixture f;
    f.rebuild();
    f.key(Named::ArrowDown, {.alt = true});
    EXPECT_FALSE(f.state().is_open) << "an unfocused list does not open";
    f.key(Named::Tab);
    EXPECT_EQ(f.key(opener.key, opener.modifiers), Msgs{});
    ASSERT_TRUE(f.state().is_open);
    EXPECT_EQ(f.state().hovered_option, std::optional<std::size_t>(1)) << "it opens at the selected option";
    f.key(Named::ArrowDown);
    f.key(Named::ArrowDown);
    f.key(Named::ArrowDown);
    EXPECT_EQ(f.state().hovered_option, std::optional<std::size_t>(3)) << "the last option stops it";
    f.key(Named::ArrowUp);
    EXPECT_EQ(f.key(Named::Enter), Msgs{"a rather long option"});
    EXPECT_TRUE(f.h.captured());
    EXPECT_FALSE(f.state().is_open);
  }
}

TEST(PickListKeys, EscapeAndTabClose) {
  PickFixture f;
  f.rebuild();
  f.key(Named::Tab);
  f.key(Named::Space);
  f.key(Named::Home);
  EXPECT_EQ(f.state().hovered_option, std::optional<std::size_t>(0));
  EXPECT_EQ(f.key(Named::Escape), Msgs{});
  EXPECT_FALSE(f.state().is_open);
  f.key(Named::Space);
  f.key(Named::Tab);
  EXPECT_FALSE(f.state().is_open);
  EXPECT_TRUE(f.state().focused) << "the only control: Tab comes round to it";
}

TEST(PickListKeys, TheMenuIsAsWideAsItsLongestOptionAndStaysInTheWindow) {
  // Characters are 5 px wide at size 10: the long option takes 100 px, with 10 px of padding
  // beside it and the pixel kept for fractions 111; the field is 60.
  struct Case {
    float field_x;
    Size window;
    Rectangle menu;
  };
  const Case cases[] = {
      {0, {300, 300}, {0, 23, 111, 92}},
      {250, {300, 300}, {189, 23, 111, 92}},  // moved left to stay in the window
      {0, {90, 300}, {0, 23, 90, 92}},        // never wider than the window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field_x);
    FakeMetrics metrics;
    Element<Msg> list = pick_list<Msg>(std::vector<std::string>{"alpha", "beta", "a rather long option", "delta"},
                                       std::optional<std::string>("beta"), [](std::string s) { return s; })
                            .width(60)
                            .text_size(10)
                            .padding(5);
    Tree tree = Tree::of(list.widget());
    Node node = list.widget().layout(tree, metrics, Limits({0, 0}, c.window));
    node.position = {c.field_x, 0};
    tree.state.get<picker::State>().is_open = true;
    auto menu = list.widget().overlay(tree, Layout(node), metrics, {});
    ASSERT_TRUE(menu);
    const Node placed = menu->layout(metrics, c.window);
    EXPECT_EQ(Rectangle::from(placed.position, placed.size), c.menu);
  }
}

TEST(PickListKeys, AChosenOptionTooLongForTheFieldEndsWithAnEllipsisBeforeTheArrow) {
  picker::Field field;
  field.labels = {"short", "a rather long option"};
  field.text_size = 10;
  field.padding = 5;
  FakeMetrics metrics;
  // A 100-px field leaves 100 - 5 - 7.5 (arrow) - 5 - 2.5 = 80 px for the label: 15 letters and
  // the ellipsis.
  const Rectangle bounds{0, 0, 100, 23};
  field.selected = 0;
  EXPECT_EQ(field.shown_label(metrics, bounds), "short");
  field.selected = 1;
  EXPECT_EQ(field.shown_label(metrics, bounds), "a rather long o\u2026");
  // No selection shows the placeholder, cut the same way.
  field.selected.reset();
  field.placeholder = "choose one of the options";
  EXPECT_EQ(field.shown_label(metrics, bounds), "choose one of t\u2026");
}

TEST(Elide, KeepsWhatFitsAndEndsWithAnEllipsis) {
  FakeMetrics metrics;  // 5 px per character at size 10
  struct Case {
    const char* text;
    float width;
    const char* shown;
  };
  const Case cases[] = {
      {"exactly ten", 55, "exactly ten"},  // fits to the pixel
      {"exactly ten", 54, "exactly t\u2026"},
      {"exactly ten", 45, "exactly\u2026"},  // the space before the cut goes
      {"Páginas seleccionadas", 40, "Páginas\u2026"},
      {"ab", 4, "\u2026"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(elide(metrics, single_line(c.text, 10, LineHeight{}, Font{}), c.width), c.shown);
  }
}

TEST(TruncatedText, CutsBeforeItsSuffixAndShowsWholeInATipOnlyWhenCut) {
  // At size 10 "Original size" takes 65 px and its suffix " ▲" 10.
  struct Case {
    float width;
    const char* shown;
    bool tip;
  };
  const Case cases[] = {
      {200, "Original size ▲", false},
      {75, "Original size ▲", false},
      // 60 px: 10 for the suffix and 5 for the ellipsis leave 9 characters, less the space.
      {60, "Original\u2026 ▲", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    FakeMetrics metrics;
    const truncated::Line line{"Original size", " ▲", 10};
    EXPECT_EQ(line.shown(metrics, c.width), c.shown);
    Element<Msg> label = truncated_text<Msg>("Original size").size(10).suffix(" ▲");
    Tree tree = Tree::of(label.widget());
    Node node = label.widget().layout(tree, metrics, Limits({0, 0}, {c.width, 100}));
    EXPECT_FALSE(label.widget().overlay(tree, Layout(node), metrics, {})) << "no tip before the pointer comes";
    tree.state.get<truncated::State>().hovered = true;
    auto tip = label.widget().overlay(tree, Layout(node), metrics, {});
    EXPECT_EQ(tip != nullptr, c.tip);
    if (tip) {
      // Below the text, the whole of it at the tip's size 12 (6 px a character) inside 8 px.
      const Node placed = tip->layout(metrics, {300, 300});
      EXPECT_EQ(placed.size, (Size{13 * 6 + 16, 12 * 1.3f + 16}));
      EXPECT_FLOAT_EQ(placed.position.y, 13 + 6);
    }
  }
}

TEST(TextInput, AFieldThatKeepsWhatWasTypedShowsItUntilTheFocusLeaves) {
  // The application stores 1 for an empty or unreadable text, as a count field does.
  struct Count {
    int value = 1;
    Harness<Msg> h{{300, 100}};
    void rebuild() {
      h.view(column<Msg>(
          text_input<Msg>("", std::to_string(value)).keeps_typed().size(10).padding(0).on_input([](std::string s) {
            return s;
          }),
          button<Msg>(text("next")).on_press("next")));
    }
    void apply(const Msgs& messages) {
      for (const Msg& m : messages) {
        if (m == "next") continue;
        const int n = std::atoi(m.c_str());
        value = n > 0 ? n : 1;
      }
      rebuild();
    }
    const editing::State& field() { return h.ui.tree().children[0].state.get<editing::State>(); }
  } c;
  c.rebuild();
  c.apply(c.h.click({3, 5}));
  c.apply(c.h.key(Key::named(Named::End)));
  c.apply(c.h.key(Key::named(Named::Backspace)));
  EXPECT_EQ(c.value, 1);
  ASSERT_TRUE(c.field().typed);
  EXPECT_EQ(*c.field().typed, "") << "the field shows the empty text typed, not the 1 stored";
  c.apply(c.h.type("3"));
  EXPECT_EQ(c.value, 3) << "typed after the empty text, not before a 1";
  c.apply(c.h.key(Key::named(Named::Backspace)));
  c.apply(c.h.type("x"));
  EXPECT_EQ(c.value, 1);
  EXPECT_EQ(*c.field().typed, "x");
  // Tab takes the focus to the button: the field shows the stored value again.
  c.apply(c.h.key(tab));
  EXPECT_FALSE(c.field().typed);
  // A value the application changes by itself replaces what was typed.
  c.apply(c.h.click({3, 5}));
  c.apply(c.h.key(Key::named(Named::Backspace)));
  ASSERT_TRUE(c.field().typed);
  EXPECT_EQ(*c.field().typed, "") << "the answer to the edit came back unchanged (1)";
  c.value = 7;
  c.rebuild();
  EXPECT_FALSE(c.field().typed);
}

TEST(Focus, TheFocusShowsAsARingInBothThemes) {
  for (const Theme* theme : {&Theme::light(), &Theme::dark()}) {
    SCOPED_TRACE(theme->is_dark());
    UserInterface<Msg> ui(platform().metrics(), {200, 100});
    ui.rebuild(container<Msg>(row<Msg>(button<Msg>(text("Run")).width(60).height(30).on_press("run"),
                                       checkbox<Msg>("tick", false).on_toggle([](bool) { return Msg("t"); }))
                                  .spacing(20))
                   .padding(20));
    MemoryClipboard clipboard;
    auto draw = [&] {
      return platform().render(ui.window(), 1, theme->palette().background, [&](Renderer& r) {
        ui.draw(r, *theme, InheritedStyle{theme->palette().text}, Cursor::unavailable());
      });
    };
    auto tab_key = [&] {
      const Event e = keyboard::Event{keyboard::KeyPressed{tab, {}, std::nullopt}};
      ui.update(std::span<const Event>(&e, 1), Cursor::unavailable(), clipboard);
    };
    const Color ring = theme->palette().primary;
    // The ring runs 2 to 4 px outside the button (20..80 by 20..50), along its middle.
    EXPECT_FALSE(near(draw().at(17, 35), ring, 0.1f)) << "no ring before the keyboard is used";
    tab_key();
    Pixels focused = draw();
    EXPECT_TRUE(near(focused.at(17, 35), ring, 0.1f));
    EXPECT_TRUE(near(focused.at(50, 53), ring, 0.1f));
    EXPECT_FALSE(near(focused.at(50, 55), ring, 0.1f)) << "the ring is 2 px thick";
    focused.save_png(std::string(::testing::TempDir()) + "focus_ring.png");
    // Tab on: the checkbox takes the ring, the button lets go of it.
    tab_key();
    Pixels next = draw();
    EXPECT_FALSE(near(next.at(17, 35), ring, 0.1f));
    EXPECT_TRUE(near(next.at(97, 35), ring, 0.1f));
  }
}

// Keyed content: the same widgets under another key start afresh.
TEST(Keyed, AnotherKeyStartsTheContentAfresh) {
  Harness<Msg> h({200, 100});
  auto page = [](std::uint64_t key) {
    return keyed<Msg>(key, scrollable<Msg>(column<Msg>(box(10, 300))).height(100).width(200));
  };
  h.view(page(1));
  h.move_to({50, 50});
  h.wheel(-1);
  auto offset = [&] { return h.ui.tree().children[0].state.get<scroll::State>().offset.y; };
  EXPECT_EQ(offset(), 60);
  h.view(page(1));
  EXPECT_EQ(offset(), 60) << "the same key keeps it";
  h.view(page(2));
  EXPECT_EQ(offset(), 0);
}

}  // namespace
}  // namespace toolkit
