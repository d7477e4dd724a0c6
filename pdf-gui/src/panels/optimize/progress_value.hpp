#pragma once
// How far an Optimize run's bar stands: every file of the run is an equal share, and each event of
// the file in progress says how far into its share the run has come (loading its pages, its
// objects, its images, writing it). The bar never moves back while the run has files, and stays
// below 1 until the run's Finished.

#include <cstddef>

#include "pdf_core/progress.hpp"

namespace vintrelsheaf {

// The bar after `event`, from the bar `current`, the run's number of files and the number of
// results received (counting the event's own result for FileDone and FileFailed). Without files
// every event pulses the bar by 0.04 up to 0.95.
float optimize_progress_value(float current, std::size_t files, std::size_t done,
                              const pdf_core::ProgressEvent& event);

// How far into its share of the bar the event puts the file in progress, 0 to 0.99.
float optimize_step_weight(const pdf_core::ProgressEvent& event);

}  // namespace vintrelsheaf
