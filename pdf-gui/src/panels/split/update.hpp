#pragma once
// The Split page's update: its input chosen by dialog, drop or typed path and read off the GUI
// thread, unlocked with a password, the split rule and the output options, and the run: checked,
// handed to the core's split on an operation thread of its own, followed through its progress
// and reported with the number of files written.

#include <string>
#include <variant>

#include "panels/split/state.hpp"
#include "pdf_core/split.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<SplitMessage> split_update(SplitPanel& panel, SplitMessage message);

// The rule a run starts with, or the translated text of why it cannot: every n pages and page
// numbers are read from their fields now.
std::variant<pdf_core::SplitMode, std::string> split_run_mode(const SplitPanel& panel);

// The options record a run hands to the core: the input and the output folder as typed, the prefix as typed, a
// copy of the passwords and the token of the page's latest run. The progress sender is added on
// the operation thread.
pdf_core::SplitOptions split_options(const SplitPanel& panel, pdf_core::SplitMode mode);

}  // namespace vintrelsheaf
