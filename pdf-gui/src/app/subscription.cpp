/*
 * Chooses which events to listen to for the current state and turns them into the window's
 * messages. The close and destroy listeners are present in every state; the rest depend on the
 * page, with page_listeners deciding the set and tool_listeners building it. The filters see only
 * the event and the values handed over with the subscription, so a change of page, run or
 * selection takes effect once the subscription is built again from the new state. Compile-time
 * tool bindings let the same filter code serve the different tool pages.
 */
#include "app/subscription.hpp"

#include <string>
#include <utility>
#include <vector>

#include "app/tool_panels.hpp"

namespace vintrelsheaf {

namespace {
using toolkit::Subscription;
namespace keyboard = toolkit::keyboard;
namespace window = toolkit::window;

// Wraps a tool page's optional message into the window's.
template <Tab tool>
std::optional<Message> wrapped(std::optional<PanelMessage<tool>> message) {
  // No message from the page stays no message for the window, so the event is dropped.
  if (!message) return std::nullopt;
  return tool_message<tool>(std::move(*message));
}

// Whether the press is the letter key `letter` (lower case) in either case. Ctrl turns the typed
// text into a control character, so the logical key decides, whatever the keyboard layout types.
bool is_letter(const keyboard::KeyPressed& press, char letter) {
  const std::string* key = press.key.as_character();
  // A key with no character, or one whose text is longer than a byte, such as an accented letter
  // in UTF-8, cannot be a shortcut letter.
  if (!key || key->size() != 1) return false;
  const char c = (*key)[0];
  // For 'o' the second test is 111 - 97 + 65 = 79, which is 'O', so Shift and Caps Lock make no
  // difference.
  return c == letter || c == letter - 'a' + 'A';
}

template <Tab tool>
bool prompt_open(const App& app) {
  return ToolPanel<tool>::prompt_open(panel<tool>(app));
}

template <Tab tool>
Subscription<Message> tool_listeners(const App& app) {
  namespace sub = toolkit::subscription;
  const PanelState<tool>& state = panel<tool>(app);
  const PageListeners wanted = page_listeners(tool, prompt_open<tool>(app));
  std::vector<Subscription<Message>> parts;
  if (wanted.file_events) parts.push_back(sub::on_file_event<Message>(&file_event_filter<tool>));
  if (wanted.escape) parts.push_back(sub::on_event<Message>(&escape_filter));
  // The running flag is passed by value because the filter has no access to the app; it decides
  // whether Ctrl+R runs or cancels.
  if (wanted.shortcuts) parts.push_back(sub::on_key_press<Message>(&shortcut_filter, tool, state.run.running));
  if (wanted.delete_key)
    parts.push_back(sub::on_key_press<Message>(&delete_key_filter, tool, ToolPanel<tool>::row_selected(state)));
  return Subscription<Message>::batch(std::move(parts));
}
}  // namespace

PageListeners page_listeners(Tab current, bool prompt_open) {
  // Tested first, so the prompt flag has no effect outside the tool pages.
  if (!is_tool(current)) return {.shortcuts = true};
  // With shortcuts and Delete off, keys pressed in the prompt cannot start a run or remove a row
  // behind it. File events stay on.
  if (prompt_open) return {.file_events = true, .escape = true};
  return {.file_events = true, .shortcuts = true, .delete_key = has_file_table(current)};
}

std::optional<Shortcut> shortcut_of(const keyboard::KeyPressed& press) {
  if (!press.modifiers.control) return std::nullopt;
  if (is_letter(press, 'o')) return Shortcut::AddFiles;
  if (is_letter(press, 'r')) return Shortcut::RunOrCancel;
  return std::nullopt;
}

bool is_delete_press(const keyboard::KeyPressed& press) {
  return !press.modifiers.control && !press.modifiers.alt && press.key.is(keyboard::Named::Delete);
}

std::optional<Message> close_request_filter() { return Message{message::ExitRequested{}}; }

std::optional<Message> window_destroyed_filter() { return Message{message::ExitConfirmed{true}}; }

// The start and end of hovering become one kind of page message with true or false, and a drop
// passes its path on. Other window events give nothing.
template <Tab tool>
std::optional<Message> file_event_filter(const window::Event& event) {
  using Binding = ToolPanel<tool>;
  if (std::holds_alternative<window::FileHovered>(event)) return wrapped<tool>(Binding::file_hovered(true));
  if (const auto* dropped = std::get_if<window::FileDropped>(&event))
    return wrapped<tool>(Binding::file_dropped(std::filesystem::path(dropped->path)));
  if (std::holds_alternative<window::FilesHoveredLeft>(event)) return wrapped<tool>(Binding::file_hovered(false));
  return std::nullopt;
}

// The template is defined in this source file, so other sources can link only to the instances
// listed here. A new tool needs its own line.
template std::optional<Message> file_event_filter<Tab::Merge>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Split>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Mix>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Rotate>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Extract>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Insert>(const window::Event&);
template std::optional<Message> file_event_filter<Tab::Optimize>(const window::Event&);

std::optional<Message> shortcut_filter(const keyboard::KeyPressed& press, Tab current, bool running) {
  const std::optional<Shortcut> shortcut = shortcut_of(press);
  if (!shortcut) return std::nullopt;
  // Turns the tab known at run time into a compile-time constant, which selects the tool's
  // binding. A page that is no tool takes the last function and yields nothing.
  return with_tool<std::optional<Message>>(
      current,
      [&](auto tool) {
        using Binding = ToolPanel<decltype(tool)::value>;
        if (*shortcut == Shortcut::AddFiles) return wrapped<decltype(tool)::value>(Binding::add_files());
        // One key serves both actions, so the flag must come from the state the listeners were
        // built for.
        return wrapped<decltype(tool)::value>(running ? Binding::cancel_message() : Binding::run_message());
      },
      [] { return std::nullopt; });
}

std::optional<Message> delete_key_filter(const keyboard::KeyPressed& press, Tab tool, bool row_selected) {
  // Without a selected row the press gives no message, so the page is not asked to remove
  // anything.
  if (!is_delete_press(press) || !row_selected) return std::nullopt;
  return with_tool<std::optional<Message>>(
      tool, [](auto t) { return wrapped<decltype(t)::value>(ToolPanel<decltype(t)::value>::remove_selected()); },
      [] { return std::nullopt; });
}

// The event's status is ignored, so Escape counts whether or not a widget has already handled the
// key.
std::optional<Message> escape_filter(const toolkit::Event& event, toolkit::EventStatus) {
  const auto* press = toolkit::event_as<keyboard::KeyPressed>(event);
  if (!press || !press->key.is(keyboard::Named::Escape)) return std::nullopt;
  return Message{message::EscapePressed{}};
}

toolkit::Subscription<Message> app_subscription(const App& app) {
  namespace sub = toolkit::subscription;
  std::vector<Subscription<Message>> parts;
  parts.push_back(sub::on_close_request<Message>(&close_request_filter));
  parts.push_back(sub::on_window_destroyed<Message>(&window_destroyed_filter));
  // About and Settings still get the shortcut listener, as page_listeners says, but
  // shortcut_filter finds no tool there and returns nothing. The false for running is therefore
  // never used.
  parts.push_back(with_tool<Subscription<Message>>(
      app.current, [&](auto tool) { return tool_listeners<decltype(tool)::value>(app); },
      [&] { return sub::on_key_press<Message>(&shortcut_filter, app.current, false); }));
  return Subscription<Message>::batch(std::move(parts));
}

}  // namespace vintrelsheaf
