#pragma once
// The closed and open padlocks of locked and unlocked files (lock cells and the Unlock button),
// drawn tinted on a 19 x 19 view box.

#include "toolkit/image.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& closed_padlock_icon();
const toolkit::SvgHandle& open_padlock_icon();

}  // namespace vintrelsheaf
