#pragma once
// The About page: the application icon, the product name and four rows of information (version,
// rights notice, licence, web page). It has no controls and sends no messages.

#include <string>
#include <string_view>

#include "main/version.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

// The values of the information rows are fixed texts of the program, the same in every language;
// only their labels are translated.
inline constexpr std::string_view app_webpage = "https://vintrelsheaf.example.org";
inline constexpr std::string_view app_copyright = "© 2026 The Vintrelsheaf authors";
inline constexpr std::string_view app_license = "Free software, provided as is, without warranty";

// Made once at start and only shown afterwards.
struct AboutPanel {
  toolkit::ImageHandle icon;  // 144 x 144 RGBA, shown at 72 x 72 so that it stays sharp at scale 2
};

// The page's message type: it has no values, since nothing on the page can be pressed.
struct AboutMessage {
  AboutMessage() = delete;
};

// One row: the label at size 13 in a box exactly 108 px wide (a longer label wraps in it), the value
// 8 px after it in the muted colour, both centred on one line.
toolkit::Element<AboutMessage> about_info_row(std::string label, std::string value);

// The whole page for the page area, drawing its own background; it scrolls when the window is too
// low for it.
toolkit::Element<AboutMessage> about_view(const AboutPanel& about);

}  // namespace vintrelsheaf
