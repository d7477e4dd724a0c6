#pragma once
// The About page: the application icon, the product name and four rows of information (version,
// rights notice, licence, web page). It has no controls and sends no messages.

#include <string>
#include <string_view>

#include "main/version.hpp"
#include "toolkit/toolkit.hpp"

namespace vintrelsheaf {

inline constexpr std::string_view app_webpage = "https://vintrelsheaf.example.org";

// Made once at start and only shown afterwards.
struct AboutPanel {
  toolkit::ImageHandle icon;  // 144 x 144 RGBA, shown at 72 x 72 so that it stays sharp at scale 2
};

// The rights notice and the licence line in the current language; fixed texts of the program.
std::string about_copyright_text();
std::string about_license_text();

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
