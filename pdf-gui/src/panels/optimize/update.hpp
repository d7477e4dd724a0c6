#pragma once
// The Optimize page's update: the file-table commands it shares with the other table pages, its
// switches and output folder, and the run: validated, one job per row handed to the core's batch
// on an operation thread of its own, each file's result placed on that file's row, the bar moved
// by the steps of the file in progress, and the run reported with its sizes before and after.

#include <filesystem>
#include <string>
#include <vector>

#include "panels/optimize/state.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/optimize.hpp"
#include "toolkit/task.hpp"

namespace vintrelsheaf {

toolkit::Task<OptimizeMessage> optimize_update(OptimizePanel& panel, OptimizeMessage message);

// What a run of the page starts: one core job per row in table order, and what the page keeps of
// each to place its result.
struct OptimizePlan {
  std::vector<pdf_core::OptimizeJob> jobs;
  std::vector<OptimizeRunFile> files;
};

// The run the page would start now, or why Run refuses it, in the order the checks run: a locked
// row without its password, no rows, a blank output folder, and two rows whose outputs would be
// the same file ("duplicate output path for <name>: <path>"). Ignores whether an earlier run's
// operation still goes.
pdf_core::Outcome<OptimizePlan> optimize_plan(const OptimizePanel& panel);

// The page's message for one event of its run, built by the run's stream off the GUI thread: a
// FileDone carries the size that its job's output (in `jobs`, by the event's number) has on disk
// now, its links followed; none when it cannot be read.
OptimizeMessage worker_event_message(pdf_core::ProgressEvent event, const std::vector<OptimizeRunFile>& jobs);

}  // namespace vintrelsheaf
