#pragma once
// The outside events the window listens to, by the state: close requests always, and the window
// being destroyed from outside, which ends the program as Yes to the exit question does (there is
// no window left to ask in); on a tool page,
// dropped and hovering files, Ctrl+O (add files), Ctrl+R (run, or cancel while the tool runs) and
// Delete (remove the selected table row); while the page's password prompt is open only Escape,
// which closes it. The About and Settings pages take no shortcut. Dropped paths reach the page as
// they are; the page keeps the PDF ones (panels/pdf_path.hpp).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "app/app_state.hpp"
#include "app/messages.hpp"
#include "toolkit/event.hpp"
#include "toolkit/subscription.hpp"

namespace vintrelsheaf {

toolkit::Subscription<Message> app_subscription(const App& app);

// Which listeners a page gets: a tool page its file events, and then either Escape alone (while its
// password prompt is open) or the shortcuts and, over a file table, Delete; About and Settings the
// shortcuts, which yield nothing there.
struct PageListeners {
  bool file_events = false;
  bool escape = false;
  bool shortcuts = false;
  bool delete_key = false;
  bool operator==(const PageListeners&) const = default;
};
PageListeners page_listeners(Tab current, bool prompt_open);

// The two shortcuts a key press can be: Ctrl with the letter O or R, in either case and with any
// other modifier. The logical key decides, since Ctrl makes the typed text a control character.
enum class Shortcut : std::uint8_t { AddFiles, RunOrCancel };
std::optional<Shortcut> shortcut_of(const toolkit::keyboard::KeyPressed& press);

// Delete without Ctrl or Alt (Shift and the logo key allowed).
bool is_delete_press(const toolkit::keyboard::KeyPressed& press);

// The filters, each a plain function of one event and the values copied from the state.
std::optional<Message> close_request_filter();
// The window was destroyed from outside: ExitConfirmed(true), every run cancelled.
std::optional<Message> window_destroyed_filter();
template <Tab tool>
std::optional<Message> file_event_filter(const toolkit::window::Event& event);
std::optional<Message> shortcut_filter(const toolkit::keyboard::KeyPressed& press, Tab current, bool running);
std::optional<Message> delete_key_filter(const toolkit::keyboard::KeyPressed& press, Tab tool, bool row_selected);
std::optional<Message> escape_filter(const toolkit::Event& event, toolkit::EventStatus status);

}  // namespace vintrelsheaf
