#pragma once
// The Settings page's changes. The page sends them and app_update stores and applies them; they
// stand apart from the window's other messages, so that the page needs nothing of the tool pages.

#include <string>
#include <variant>

#include "app/base/types.hpp"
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

}  // namespace vintrelsheaf
