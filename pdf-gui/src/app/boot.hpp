#pragma once
// The boot step: the first App, built from "settings.ini" before the window opens. It sets the
// three process-wide values (the worker count, the locale, the theme flag) before any page state
// is made, since the file tables translate their column titles when they are built.

#include "app/app_state.hpp"

namespace vintrelsheaf {

App boot_app(AboutPanel about);

}  // namespace vintrelsheaf
