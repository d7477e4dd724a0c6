#include "harness.hpp"

#include <gtest/gtest.h>

namespace toolkit {
namespace {

using keyboard::Key;
using keyboard::Named;
using testing::Harness;

// Messages of the field: the edited text, or the submit marker.
struct Msg {
  std::string text;
  bool submit = false;
  friend bool operator==(const Msg&, const Msg&) = default;
};

// A field that, like an application, takes every edit it publishes; characters are 5 px wide.
struct Field {
  std::string value;
  bool secure = false;
  int submits = 0;
  Harness<Msg> h{{300, 100}};

  explicit Field(std::string v, bool s = false) : value(std::move(v)), secure(s) { rebuild(); }
  void rebuild() {
    h.view(column<Msg>(text_input<Msg>("placeholder", value)
                           .on_input([](std::string s) { return Msg{std::move(s)}; })
                           .on_submit(Msg{"", true})
                           .secure(secure)
                           .size(10)
                           .padding(0))
               .width(Fill));
  }
  void apply(const std::vector<Msg>& messages) {
    for (const Msg& m : messages) {
      if (m.submit) ++submits;
      else value = m.text;
    }
    rebuild();
  }
  void click_at_char(int index) { apply(h.click({index * 5.f + 0.4f, 5})); }
  void type(const std::string& t) { apply(h.type(t)); }
  void key(Named n, keyboard::Modifiers m = {}) { apply(h.key(Key::named(n), m)); }
  void shortcut(const char* c) { apply(h.key(Key::character(c), {.control = true}, c)); }
};

TEST(TextInput, TypingInsertsAtTheCaret) {
  Field f("held");
  f.click_at_char(2);
  f.type("X");
  EXPECT_EQ(f.value, "heXld");
  f.type("é");
  EXPECT_EQ(f.value, "heXéld");
  f.key(Named::End);
  f.type("—…");
  EXPECT_EQ(f.value, "heXéld—…");
}

TEST(TextInput, BackspaceAndDeleteByCharacterAndWord) {
  Field f("one two three");
  f.click_at_char(13);
  f.key(Named::Backspace);
  EXPECT_EQ(f.value, "one two thre");
  f.key(Named::Backspace, {.control = true});
  EXPECT_EQ(f.value, "one two ");
  f.key(Named::Home);
  f.key(Named::Delete);
  EXPECT_EQ(f.value, "ne two ");
  f.key(Named::Delete, {.control = true});
  EXPECT_EQ(f.value, " two ");
}

TEST(TextInput, SelectionIsReplacedByTypingAndRemovedByBackspace) {
  Field f("abcdef");
  f.click_at_char(1);
  f.key(Named::ArrowRight, {.shift = true});
  f.key(Named::ArrowRight, {.shift = true});
  f.type("Z");
  EXPECT_EQ(f.value, "aZdef");
  // Drag-select "de" with the mouse.
  f.h.move_to({2 * 5.f, 5});
  f.h.press();
  f.h.move_to({4 * 5.f, 5});
  f.h.release();
  f.key(Named::Backspace);
  EXPECT_EQ(f.value, "aZf");
}

TEST(TextInput, ClipboardCopyCutAndPaste) {
  Field f("copy me");
  f.click_at_char(0);
  f.shortcut("a");
  f.shortcut("c");
  EXPECT_EQ(f.h.clipboard.read(), "copy me");
  f.key(Named::End);
  f.key(Named::ArrowLeft, {.shift = true, .control = true});
  f.shortcut("x");
  EXPECT_EQ(f.value, "copy ");
  EXPECT_EQ(f.h.clipboard.read(), "me");
  f.key(Named::Home);
  f.shortcut("v");
  EXPECT_EQ(f.value, "mecopy ");
  // Pasted line breaks are dropped: the field is one line.
  f.h.clipboard.write("a\nb\r\n");
  f.shortcut("v");
  EXPECT_EQ(f.value, "meabcopy ");
}

TEST(TextInput, SecureFieldsNeverCopyTheirText) {
  Field f("secret", true);
  f.h.clipboard.write("before");
  f.click_at_char(0);
  f.shortcut("a");
  f.shortcut("c");
  f.shortcut("x");
  EXPECT_EQ(f.h.clipboard.read(), "before");
  EXPECT_EQ(f.value, "secret");
  f.key(Named::End);
  f.type("!");
  EXPECT_EQ(f.value, "secret!");
}

TEST(TextInput, EnterSubmitsAndAnUnfocusedFieldIgnoresKeys) {
  Field f("x");
  f.key(Named::Enter);
  f.type("y");
  EXPECT_EQ(f.submits, 0);
  EXPECT_EQ(f.value, "x");
  f.click_at_char(1);
  f.key(Named::Enter);
  EXPECT_EQ(f.submits, 1);
  // A press elsewhere takes the focus away.
  f.apply(f.h.click({250, 80}));
  f.type("z");
  EXPECT_EQ(f.value, "x");
}

TEST(TextInput, InputMethodCompositionCommitsText) {
  Field f("ab");
  f.click_at_char(1);
  f.apply(f.h.send(input_method::Event{input_method::Preedit{"ka", std::nullopt}}));
  EXPECT_EQ(f.value, "ab");
  EXPECT_TRUE(f.h.captured());
  f.apply(f.h.send(input_method::Event{input_method::Commit{"か"}}));
  EXPECT_EQ(f.value, "aかb");
  f.h.send(window::Event{window::RedrawRequested{}});
  ASSERT_TRUE(f.h.last.input_method.has_value());
  EXPECT_FLOAT_EQ(f.h.last.input_method->caret.x, 10);
}

TEST(TextInput, FocusOperationFindsTheFieldById) {
  Harness<std::string> h;
  h.view(column<std::string>(
      text_input<std::string>("", "").on_input([](std::string s) { return s; }).id(WidgetId{"first"}),
      text_input<std::string>("", "").on_input([](std::string s) { return s; }).id(WidgetId{"second"})));
  operation::Focus focus(WidgetId{"second"});
  h.ui.operate(focus);
  EXPECT_EQ(h.type("q"), std::vector<std::string>{"q"});
  operation::FocusCount count;
  h.ui.operate(count);
  EXPECT_EQ(count.total, 2u);
  EXPECT_EQ(count.focused, std::optional<std::size_t>(1));
}

// Fields side by side, each publishing "<name>:<text>"; the middle one of three may be disabled.
Element<std::string> named_fields(const std::vector<std::string>& names, const std::string& disabled = {}) {
  auto r = row<std::string>().spacing(10);
  for (const std::string& name : names) {
    auto field = text_input<std::string>("", "").width(40);
    if (name == disabled) r.add(std::move(field));
    else r.add(std::move(field).on_input([name](std::string s) { return name + ":" + s; }));
  }
  return r;
}

// Where the next typed letter lands: the field that publishes it, or none.
std::string typed_into(Harness<std::string>& h) {
  const auto messages = h.type("x");
  return messages.empty() ? "none" : messages[0].substr(0, messages[0].find(':'));
}

TEST(TextInput, TabMovesTheFocusThroughTheFieldsInViewOrder) {
  Harness<std::string> h;
  h.view(named_fields({"a", "off", "b", "c"}, "off"));
  const keyboard::Key tab = keyboard::Key::named(Named::Tab);
  struct Step {
    keyboard::Modifiers modifiers;
    const char* focused;  // afterwards
  };
  // From no focus Tab takes the first field; a disabled field is passed over; the last one leads
  // round to the first, and Shift+Tab goes back.
  const Step steps[] = {
      {{}, "a"}, {{}, "b"}, {{}, "c"}, {{}, "a"}, {{.shift = true}, "c"}, {{.shift = true}, "b"},
  };
  for (const Step& step : steps) {
    h.key(tab, step.modifiers);
    EXPECT_TRUE(h.captured());
    EXPECT_TRUE(h.last.redraw_requested);
    EXPECT_EQ(typed_into(h), step.focused);
  }
  // Ctrl+Tab and Alt+Tab are the application's or the desktop's.
  h.key(tab, {.control = true});
  EXPECT_FALSE(h.captured());
  h.key(tab, {.alt = true});
  EXPECT_FALSE(h.captured());
  EXPECT_EQ(typed_into(h), "b");
  // Shift+Tab with nothing focused takes the last field.
  h.click({390, 290});
  EXPECT_EQ(typed_into(h), "none");
  h.key(tab, {.shift = true});
  EXPECT_EQ(typed_into(h), "c");

  // With no field at all Tab is left alone.
  Harness<std::string> empty;
  empty.view(row<std::string>(text("nothing to focus")));
  empty.key(tab);
  EXPECT_FALSE(empty.captured());
}

TEST(TextInput, AFieldCanTakeTheFocusAsItAppears) {
  Harness<std::string> h;
  auto view = [](bool prompt) {
    auto r = row<std::string>(text_input<std::string>("", "").width(40).on_input([](std::string s) {
               return "page:" + s;
             })).spacing(10);
    if (prompt)
      r.add(text_input<std::string>("", "")
                .width(40)
                .on_input([](std::string s) { return "prompt:" + s; })
                .focus_on_appear());
    return r;
  };
  h.view(view(false));
  h.click({10, 10});
  EXPECT_EQ(typed_into(h), "page");
  h.view(view(true));
  EXPECT_EQ(typed_into(h), "prompt") << "the new field took the focus from the page's";
  // Once granted, the request is spent: rebuilding keeps the focus where the user put it.
  h.click({10, 10});
  h.view(view(true));
  EXPECT_EQ(typed_into(h), "page");
  // Gone and back, it asks again.
  h.view(view(false));
  h.view(view(true));
  EXPECT_EQ(typed_into(h), "prompt");
}

TEST(TextEditing, MovesByCharacterAndWord) {
  struct Case {
    const char* value;
    std::size_t from;
    std::size_t next, previous, next_word, previous_word;
  };
  const std::vector<Case> cases = {
      {"abc def", 0, 1, 0, 3, 0},  {"abc def", 4, 5, 3, 7, 0},
      {"abc  def", 8, 8, 7, 8, 5}, {"é—x", 0, 2, 0, 2, 0},  // é is two bytes; the dash ends a word
      {"e\u0301x", 0, 3, 0, 4, 0},                          // a combining accent stays with its letter
      {"", 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(editing::next_boundary(c.value, c.from), c.next);
    EXPECT_EQ(editing::previous_boundary(c.value, c.from), c.previous);
    EXPECT_EQ(editing::next_word(c.value, c.from), c.next_word);
    EXPECT_EQ(editing::previous_word(c.value, c.from), c.previous_word);
  }
}

TEST(TextEditing, MaskedIndexesMapBothWays) {
  const std::string v = "aé€";  // 1 + 2 + 3 bytes
  EXPECT_EQ(editing::masked(v), "•••");
  EXPECT_EQ(editing::masked_index(v, 3), 6u);
  EXPECT_EQ(editing::unmasked_index(v, 6), 3u);
  EXPECT_EQ(editing::unmasked_index(v, 9), 6u);
}

TEST(TextEditing, CaretIsClampedWhenTheValueShrinks) {
  editing::Caret caret{10, 2};
  caret.clamp("abc");
  EXPECT_EQ(caret.position, 3u);
  EXPECT_EQ(caret.anchor, std::optional<std::size_t>(2));
  editing::Caret inside{2, std::nullopt};
  inside.clamp("é");  // byte 2 is past the end: the end
  EXPECT_EQ(inside.position, 2u);
  editing::Caret middle{1, std::nullopt};
  middle.clamp("éa");  // inside é: moved to its start
  EXPECT_EQ(middle.position, 0u);
}

}  // namespace
}  // namespace toolkit

namespace toolkit {
namespace {

TEST(TextInput, InputMethodCaretIsInWindowCoordinatesInsideAScrollable) {
  using testing::Harness;
  Harness<std::string> h({200, 100});
  h.view(scrollable<std::string>(column<std::string>(Space(10, 200),
                                                     text_input<std::string>("", "ab")
                                                         .on_input([](std::string s) { return s; })
                                                         .size(10)
                                                         .padding(0)
                                                         .width(100),
                                                     Space(10, 200)))
             .height(100)
             .width(200));
  h.move_to({50, 50});
  h.wheel(-3);  // offset 180: the field at y 200 shows at y 20
  h.click({50, 25});
  h.send(window::Event{window::RedrawRequested{}});
  ASSERT_TRUE(h.last.input_method.has_value());
  EXPECT_FLOAT_EQ(h.last.input_method->caret.y, 20);
  EXPECT_FALSE(h.last.input_method->secure);
}

}  // namespace
}  // namespace toolkit
