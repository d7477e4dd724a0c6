#pragma once
// The Merge page's update: the file-table commands it shares with the other table pages, its
// options, and the run: validated, handed to the core's merge on an operation thread of its own,
// followed through its progress and reported with its summary line.

#include <string>

#include "panels/merge/state.hpp"
#include "pdf_core/merge.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<MergeMessage> merge_update(MergePanel& panel, MergeMessage message);

// The options record a run of the page hands to the core: the rows in table order, the
// destination exactly as typed, a copy of the passwords, the page's options and the token of its latest
// run. The run's progress sender is added on the operation thread.
pdf_core::MergeOptions merge_options(const MergePanel& panel);

// The translated "merge.done" line of a merge that wrote `pages` pages: the number of files and
// the destination its run was given (`latest_run`), whatever the page shows by then.
std::string merge_done_text(const MergePanel& panel, std::uint32_t pages);

}  // namespace vintrelsheaf
