#pragma once
// The top-level message of the window. Every change of the application state arrives as one of
// these and passes through app_update: the window's own messages (app/shell_messages.hpp), a tool
// page's, or a Settings change (app/settings_message.hpp).

#include <type_traits>
#include <utility>
#include <variant>

#include "app/base/types.hpp"
#include "app/settings_message.hpp"
#include "app/shell_messages.hpp"
#include "app/tool_types.hpp"

namespace vintrelsheaf {

namespace message {
// A message of one tool's page, its tasks or the event filters. Its copies, moves and
// destruction are built once, in app/messages.cpp, rather than in every source that passes the
// window's messages on.
template <Tab tool>
struct Tool {
  Tool(PanelMessage<tool> message);  // not explicit: a page's message converts into its tool's
  Tool(const Tool& other);
  Tool(Tool&& other) noexcept(std::is_nothrow_move_constructible_v<PanelMessage<tool>>);
  Tool& operator=(const Tool& other);
  Tool& operator=(Tool&& other) noexcept(std::is_nothrow_move_assignable_v<PanelMessage<tool>>);
  ~Tool();

  PanelMessage<tool> message;
};
extern template struct Tool<Tab::Merge>;
extern template struct Tool<Tab::Split>;
extern template struct Tool<Tab::Mix>;
extern template struct Tool<Tab::Rotate>;
extern template struct Tool<Tab::Extract>;
extern template struct Tool<Tab::Insert>;
extern template struct Tool<Tab::Optimize>;
using Merge = Tool<Tab::Merge>;
using Split = Tool<Tab::Split>;
using Mix = Tool<Tab::Mix>;
using Rotate = Tool<Tab::Rotate>;
using Extract = Tool<Tab::Extract>;
using Insert = Tool<Tab::Insert>;
using Optimize = Tool<Tab::Optimize>;
struct Settings {
  SettingsMessage change;
};
}  // namespace message

using Message = std::variant<message::TabSelected, message::ToggleSidebar, message::ShowAbout, message::ShowSettings,
                             message::ExitRequested, message::ExitConfirmed, message::Merge, message::Split,
                             message::Mix, message::Rotate, message::Extract, message::Insert, message::Optimize,
                             message::Settings, message::EscapePressed, message::CancelledRunsWaited>;

// The tool's message wrapped into the window's.
template <Tab tool>
Message tool_message(PanelMessage<tool> message) {
  return Message{message::Tool<tool>{std::move(message)}};
}

}  // namespace vintrelsheaf
