#pragma once
// The Rotate page's update: the file-table commands it shares with the other table pages, the
// rotation, the output folder and file names, and the run: validated, handed to the core's rotate
// batch on an operation thread of its own, followed through its progress and summed up by what it
// wrote and what failed.

#include "panels/rotate/state.hpp"
#include "panels/run_steps.hpp"
#include "pdf_core/rotate.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<RotateMessage> rotate_update(RotatePanel& panel, RotateMessage message);

// The options record a run of the page hands to the core: a copy of the rows with their page
// ranges, the output folder and the prefix as typed, the rotation, a copy of the
// passwords, the output options and the token of its latest run. The run's progress sender is
// added on the operation thread.
pdf_core::RotateOptions rotate_options(const RotatePanel& panel);

// The line of a batch that ended with `summary`, counted against the files the latest run was
// given: every file rotated ("rotate.done", naming the folder), some ("rotate.completed_errors",
// not an error), none because files failed ("rotate.failed_one" with the first failure in input
// order, an error) or none at all ("rotate.failed_none", an error).
RunSummary rotate_summary_text(const RotatePanel& panel, const pdf_core::BatchSummary& summary);

}  // namespace vintrelsheaf
