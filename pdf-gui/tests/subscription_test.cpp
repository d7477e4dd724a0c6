/*
 * Checks how window and keyboard events turn into the app's messages, and which listeners run for
 * a given app state. The pure functions `shortcut_of`, `is_delete_press` and `page_listeners` are
 * tried from tables; the filters are then called directly with made-up events, so no window has to
 * deliver them. One test feeds `app_subscription` to a `Listeners` object again and again and
 * counts what is started, kept and stopped.
 */
#include "app/subscription.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/shell_fixture.hpp"

namespace vintrelsheaf {
namespace {

using testing::ShellTest;
namespace keyboard = toolkit::keyboard;
using keyboard::Key;
using keyboard::Modifiers;
using keyboard::Named;

using SubscriptionTest = ShellTest;

// Leaving out `text` stands for a key press that typed nothing.
keyboard::KeyPressed press(Key key, Modifiers modifiers, std::optional<std::string> text = std::nullopt) {
  return keyboard::KeyPressed{std::move(key), modifiers, std::move(text)};
}

TEST(ShortcutKeys, CtrlWithOOrRInEitherCaseOnTheLogicalKey) {
  struct Case {
    std::string name;
    keyboard::KeyPressed key;
    // Empty when the press must not be taken as a shortcut.
    std::optional<Shortcut> shortcut;
  };
  const Modifiers ctrl{.control = true};
  // Ctrl is required, while Shift and Alt beside it change nothing. The control characters follow
  // from the letters: "o" is 0x6f, and its low five bits give 0x0f; "r" is 0x72 and gives 0x12.
  // The key "or" shows that the whole key text must match, not just its first letter.
  const std::vector<Case> cases = {
      // Ctrl makes the typed text a control character; the key is still the letter.
      {"Ctrl+O", press(Key::character("o"), ctrl, "\x0f"), Shortcut::AddFiles},
      {"Ctrl+Shift+O", press(Key::character("O"), {.shift = true, .control = true}), Shortcut::AddFiles},
      {"Ctrl+Alt+O", press(Key::character("o"), {.control = true, .alt = true}), Shortcut::AddFiles},
      {"Ctrl+R", press(Key::character("r"), ctrl, "\x12"), Shortcut::RunOrCancel},
      {"Ctrl+R in capitals", press(Key::character("R"), ctrl), Shortcut::RunOrCancel},
      {"O alone", press(Key::character("o"), {}, "o"), std::nullopt},
      {"Alt+O", press(Key::character("o"), {.alt = true}), std::nullopt},
      {"Ctrl+P", press(Key::character("p"), ctrl), std::nullopt},
      {"Ctrl+a longer text", press(Key::character("or"), ctrl), std::nullopt},
      {"Ctrl+Enter", press(Key::named(Named::Enter), ctrl), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(shortcut_of(c.key), c.shortcut) << c.name;
}

TEST(ShortcutKeys, DeleteWithoutCtrlOrAlt) {
  struct Case {
    std::string name;
    keyboard::KeyPressed key;
    bool removes;
  };
  // Only Ctrl and Alt block the key; Shift and Logo do not.
  const std::vector<Case> cases = {
      {"Delete", press(Key::named(Named::Delete), {}), true},
      {"Shift+Delete", press(Key::named(Named::Delete), {.shift = true}), true},
      {"Logo+Delete", press(Key::named(Named::Delete), {.logo = true}), true},
      {"Ctrl+Delete", press(Key::named(Named::Delete), {.control = true}), false},
      {"Alt+Delete", press(Key::named(Named::Delete), {.alt = true}), false},
      {"Backspace", press(Key::named(Named::Backspace), {}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_delete_press(c.key), c.removes) << c.name;
}

TEST(PageListenerSets, FollowThePageAndItsPasswordPrompt) {
  struct Case {
    Tab page;
    bool prompt_open;
    PageListeners listeners;
  };
  // Fields left out of a set are expected to be off. An open prompt swaps the shortcut and Delete
  // listeners for Escape but keeps the file events, as the two Merge rows show.
  const std::vector<Case> cases = {
      {Tab::Merge, false, {.file_events = true, .shortcuts = true, .delete_key = true}},
      {Tab::Optimize, false, {.file_events = true, .shortcuts = true, .delete_key = true}},
      {Tab::Split, false, {.file_events = true, .shortcuts = true}},
      {Tab::Insert, false, {.file_events = true, .shortcuts = true}},
      {Tab::Merge, true, {.file_events = true, .escape = true}},
      {Tab::Split, true, {.file_events = true, .escape = true}},
      {Tab::About, false, {.shortcuts = true}},
      {Tab::Settings, false, {.shortcuts = true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_listeners(c.page, c.prompt_open), c.listeners) << tool_name(c.page) << c.prompt_open;
}

// The window's events become the Merge page's own messages.
TEST_F(SubscriptionTest, EventsOnTheMergePageBecomeItsMessages) {
  // `alternative` is passed only for its type; its value is ignored. The page's message is nested
  // in the app's, so both layers are checked, and the empty case comes first because it must not
  // be dereferenced.
  const auto merge_holds = [](const std::optional<Message>& m, auto alternative) {
    if (!m || !std::holds_alternative<message::Merge>(*m)) return false;
    return std::holds_alternative<decltype(alternative)>(std::get<message::Merge>(*m).message);
  };
  const Modifiers ctrl{.control = true};
  EXPECT_TRUE(merge_holds(shortcut_filter(press(Key::character("o"), ctrl), Tab::Merge, false),
                          file_table_panel::AddFiles{}));
  EXPECT_TRUE(
      merge_holds(shortcut_filter(press(Key::character("r"), ctrl), Tab::Merge, false), panel_message::Run{}));
  // The same key as above gives Cancel instead of Run once the last argument is true.
  EXPECT_TRUE(
      merge_holds(shortcut_filter(press(Key::character("R"), ctrl), Tab::Merge, true), panel_message::Cancel{}));
  const auto removal = delete_key_filter(press(Key::named(Named::Delete), {}), Tab::Merge, true);
  // Fatal on failure, because the `std::get` below would throw on another alternative.
  ASSERT_TRUE(merge_holds(removal, file_table_panel::Table{}));
  const auto& table = std::get<file_table_panel::Table>(std::get<message::Merge>(*removal).message);
  EXPECT_TRUE(std::holds_alternative<list_message::RemoveSelected>(table.event));

  namespace window = toolkit::window;
  // Unpacks without checking, so call it only after `merge_holds` has passed for the same message.
  const auto hovered = [](const std::optional<Message>& m) {
    return std::get<file_table_panel::FileHovered>(std::get<message::Merge>(*m).message).hovered;
  };
  const auto over = file_event_filter<Tab::Merge>(window::FileHovered{"/a.pdf"});
  ASSERT_TRUE(merge_holds(over, file_table_panel::FileHovered{}));
  EXPECT_TRUE(hovered(over));
  const auto left = file_event_filter<Tab::Merge>(window::FilesHoveredLeft{});
  ASSERT_TRUE(merge_holds(left, file_table_panel::FileHovered{}));
  EXPECT_FALSE(hovered(left));
  // Each dropped file is its own message, whatever its extension: the page keeps the PDF ones.
  const auto dropped = file_event_filter<Tab::Merge>(window::FileDropped{"/in/notes.txt"});
  ASSERT_TRUE(merge_holds(dropped, file_table_panel::FileDropped{}));
  EXPECT_EQ(std::get<file_table_panel::FileDropped>(std::get<message::Merge>(*dropped).message).path,
            std::filesystem::path("/in/notes.txt"));
  // A window event that has nothing to do with files gives no message.
  EXPECT_FALSE(file_event_filter<Tab::Merge>(window::Focused{}));
}

TEST_F(SubscriptionTest, ListenersAreReplacedWhenTheirCopiedValuesChange) {
  App app = booted();
  // Kept across all the calls, since `replace` reports its counts against the set left by the
  // previous call.
  toolkit::Listeners<Message> running;
  // close, destroyed, files, keys, Delete
  EXPECT_EQ(running.replace(app_subscription(app)).started, 5u);
  EXPECT_EQ(running.replace(app_subscription(app)).kept, 5u);
  app.extract.run.running = true;  // the shortcut listener's copy changes
  const auto changes = running.replace(app_subscription(app));
  // One changed copy replaces one listener: 4 kept and 1 started make 5 again.
  EXPECT_EQ(changes.kept, 4u);
  EXPECT_EQ(changes.started, 1u);
  app.current = Tab::Settings;
  // The file and Delete listeners go, and the shortcut listener is replaced because its page
  // changed: 5 − 3 stopped + 1 started leaves 3.
  EXPECT_EQ(running.replace(app_subscription(app)).stopped, 3u);
  EXPECT_EQ(running.size(), 3u);
}

TEST_F(SubscriptionTest, FiltersYieldTheWindowsMessages) {
  const auto is = [](const std::optional<Message>& m, auto alternative) {
    return m && std::holds_alternative<decltype(alternative)>(*m);
  };
  EXPECT_TRUE(is(close_request_filter(), message::ExitRequested{}));
  const auto destroyed = window_destroyed_filter();
  ASSERT_TRUE(is(destroyed, message::ExitConfirmed{}));
  // The window is already gone, so the exit arrives as confirmed, whereas a close request only
  // asks for it.
  EXPECT_TRUE(std::get<message::ExitConfirmed>(*destroyed).yes);
  // Escape closes a prompt even when the prompt's field consumed the key.
  const toolkit::Event escape = keyboard::Event{press(Key::named(Named::Escape), {})};
  EXPECT_TRUE(is(escape_filter(escape, toolkit::EventStatus::Captured), message::EscapePressed{}));
  EXPECT_TRUE(is(escape_filter(escape, toolkit::EventStatus::Ignored), message::EscapePressed{}));
  EXPECT_FALSE(escape_filter(keyboard::Event{press(Key::named(Named::Enter), {})}, toolkit::EventStatus::Ignored));
  // Releasing Escape gives nothing; only the press counts.
  EXPECT_FALSE(escape_filter(keyboard::Event{keyboard::KeyReleased{Key::named(Named::Escape), {}}},
                             toolkit::EventStatus::Ignored));
  // About and Settings take no shortcut.
  for (Tab page : {Tab::About, Tab::Settings}) {
    // The shortcut listener does run on these two pages, as the table of listener sets shows, so
    // it is the filter that must drop the keys.
    EXPECT_FALSE(shortcut_filter(press(Key::character("o"), {.control = true}), page, false));
    EXPECT_FALSE(shortcut_filter(press(Key::character("r"), {.control = true}), page, true));
  }
  // The same press gives a removal on the Merge page when the last argument is true.
  EXPECT_FALSE(delete_key_filter(press(Key::named(Named::Delete), {}), Tab::Merge, false));
}

}  // namespace
}  // namespace vintrelsheaf
