#pragma once
// app_update: every change of the application state passes through here, one message at a time on
// the GUI thread. Page and sidebar messages are applied here, tool messages go to their page's
// update (their tasks wrapped back into the window's messages), Settings changes are stored,
// applied and queued for the settings file, and the exit messages take the exit path.

#include "app/app_state.hpp"
#include "app/messages.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<Message> app_update(App& app, Message message);

// One Settings change: stored in the settings, applied to the process-wide values (locale, theme
// flag, worker count) and queued for the settings file.
void apply_settings_change(AppSettings& settings, SettingsMessage change);

}  // namespace vintrelsheaf
