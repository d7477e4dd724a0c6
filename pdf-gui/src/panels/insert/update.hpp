#pragma once
// The Insert page's update: its base and insert files chosen by dialog, drop or typed path and
// read off the GUI thread, unlocked with a password (one file chosen as both is asked for it
// once), the repeat texts, the destination and its output options, and the run: checked, handed
// to the core's insert on an operation thread of its own, followed through its progress and
// reported with its summary.

#include <filesystem>
#include <optional>
#include <string>

#include "panels/insert/state.hpp"
#include "pdf_core/insert.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<InsertMessage> insert_update(InsertPanel& panel, InsertMessage message);

// The first check a run fails, as its translated text; none when it can start.
std::optional<std::string> insert_run_refusal(const InsertPanel& panel);

// The options record a run hands to the core: the typed paths and the pages text trimmed, n, a
// copy of the passwords and the token of the page's latest run. The progress sender is added on
// the operation thread.
pdf_core::InsertOptions insert_options(const InsertPanel& panel);

// The translated "insert.done" line of a run's summary.
std::string insert_done_text(const pdf_core::InsertSummary& summary);

}  // namespace vintrelsheaf
