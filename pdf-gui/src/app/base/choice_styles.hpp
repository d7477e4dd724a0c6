#pragma once
// Looks of check boxes and radio buttons, for the current theme (read from `dark_theme` on every
// call).

#include "toolkit/style.hpp"

namespace vintrelsheaf {

// Surface box with a 1 px border of radius 2, white check mark, body-text label. Checked: accent
// box and border (the box a shade darker while hovered); hovered unchecked: hovered surface;
// disabled: muted surface (unchecked) or muted-text grey (checked) box, strong border, muted label.
toolkit::CheckboxStyle checkbox_style(toolkit::CheckboxStatus status);

// Surface circle with a 1 px border, accent dot, body-text label. Selected: accent circle and
// border (the circle a shade darker while hovered); hovered unselected: hovered surface.
toolkit::RadioStyle radio_style(toolkit::RadioStatus status);

}  // namespace vintrelsheaf
