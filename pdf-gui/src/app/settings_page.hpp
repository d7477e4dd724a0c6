#pragma once
// The Settings page: language, start-up tool and theme; the number of files batch tools process
// at once; the output defaults the tool pages start from. Every control sends its change at once;
// the page keeps no state of its own and shows what the settings hold.

#include <string>

#include "app/base/types.hpp"
#include "app/settings_message.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

toolkit::Element<SettingsMessage> settings_view(const AppSettings& settings);

// A section's title: bold, size 14, in the text colour.
toolkit::Element<SettingsMessage> settings_section_title(std::string title);

// The two columns side by side while the page is at least as wide as their rows with their
// holders and the gap between them (868 px); on a narrower page, one under the other.
float settings_columns_width();

// A column's holder: `width` wide, filling the height, 20 px of padding, scrolling on its own.
toolkit::Element<SettingsMessage> settings_card(toolkit::Element<SettingsMessage> column, toolkit::Length width);

}  // namespace vintrelsheaf
