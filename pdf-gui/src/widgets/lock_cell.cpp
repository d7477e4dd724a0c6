/*
 * Looks up both padlock tooltips through tr on each call, storing neither.
 */
#include "widgets/lock_cell.hpp"

namespace vintrelsheaf {

std::string lock_tooltip_text() { return tr("password.lock_tooltip"); }

std::string unlocked_tooltip_text() { return tr("password.unlocked_tooltip"); }

}  // namespace vintrelsheaf
