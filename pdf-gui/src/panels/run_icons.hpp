#pragma once
// The icons of every tool page's run button, drawn tinted white on a 24 x 24 view box: an outlined
// play triangle for Run and an outlined square for Cancel.

#include "toolkit/image.hpp"

namespace vintrelsheaf {

const toolkit::SvgHandle& run_icon();
const toolkit::SvgHandle& cancel_icon();

}  // namespace vintrelsheaf
