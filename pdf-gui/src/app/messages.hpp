#pragma once
// The top-level message of the window. Every change of the application state arrives as one of
// these and passes through app_update: the window's own messages (app/shell_messages.hpp), a tool
// page's, or a Settings change (app/settings_message.hpp).

#include <utility>
#include <variant>

#include "app/base/types.hpp"
#include "app/settings_message.hpp"
#include "app/shell_messages.hpp"
#include "app/tool_panels.hpp"

namespace vintrelsheaf {

namespace message {
// A message of one tool's page, its tasks or the event filters.
template <Tab tool>
struct Tool {
  PanelMessage<tool> message;
};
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
