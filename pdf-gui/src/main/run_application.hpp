#pragma once
// The program's loop: boot, update, view, subscription and theme handed to the toolkit, which runs
// them until the exit path closes the window.

#include "panels/about/about.hpp"
#include "toolkit/window.hpp"

namespace vintrelsheaf {

// The window's fixed settings: "Vintrelsheaf", 1100 x 700 logical pixels, at least 900 x 500,
// centred, closing only through the exit path; text size 16 and antialiasing.
toolkit::Settings window_settings();

// Runs the application until the window closes; the result tells why the toolkit could not start.
// Settings changes still on their way to the file are written before it returns.
toolkit::RunResult run_application(const toolkit::Settings& settings, AboutPanel about);

}  // namespace vintrelsheaf
