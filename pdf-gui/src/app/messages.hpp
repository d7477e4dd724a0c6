#pragma once
// The top-level message of the window and the Settings page's changes. Every change of the
// application state arrives as one of these and passes through app_update.

#include <string>
#include <variant>

#include "app/base/types.hpp"
#include "app/tool_panels.hpp"
#include "pdf_core/options.hpp"

namespace vintrelsheaf {

// The Settings page's changes, each carrying the new value.
namespace settings_message {
struct LanguageSelected {
  Language language;
};
struct StartupToolSelected {
  Tab tool;
};
struct ThemeSelected {
  Theme theme;
};
struct BatchConcurrencySelected {
  BatchConcurrency concurrency;
};
struct PdfVersionSelected {
  pdf_core::PdfVersion version;
};
struct CompressionSelected {
  pdf_core::Compression compression;
};
struct OutputDirectorySelected {
  OutputDirectoryMode mode;
};
struct OverwriteToggled {
  bool overwrite;
};
struct DiscardBookmarksToggled {
  bool discard;
};
struct DefaultPrefixChanged {
  std::string prefix;  // the whole new text
};
}  // namespace settings_message

using SettingsMessage =
    std::variant<settings_message::LanguageSelected, settings_message::StartupToolSelected,
                 settings_message::ThemeSelected, settings_message::BatchConcurrencySelected,
                 settings_message::PdfVersionSelected, settings_message::CompressionSelected,
                 settings_message::OutputDirectorySelected, settings_message::OverwriteToggled,
                 settings_message::DiscardBookmarksToggled, settings_message::DefaultPrefixChanged>;

namespace message {
struct TabSelected {
  Tab tab;
};
struct ToggleSidebar {};
struct ShowAbout {};
struct ShowSettings {};
// The sidebar's Exit entry or a close request of the window.
struct ExitRequested {};
// The answer to the exit question: true for Yes.
struct ExitConfirmed {
  bool yes;
};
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
struct EscapePressed {};
// After Yes to the exit question: the cancelled runs have ended, or the wait for them is over.
struct CancelledRunsWaited {};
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
