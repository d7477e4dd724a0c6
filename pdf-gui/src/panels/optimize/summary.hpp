#pragma once
// The line an Optimize run ends with, from the results of its files.

#include <string>
#include <vector>

#include "panels/optimize/state.hpp"

namespace vintrelsheaf {

struct OptimizeOutcomeLine {
  std::string text;
  bool is_error = false;
  bool operator==(const OptimizeOutcomeLine&) const = default;
};

// Every file done: "optimize.done" with the count, the sizes before and after in MB with one
// decimal and the saving in whole percent; some failed: "optimize.completed_errors"; none done:
// "optimize.failed_none" with the first failure's text (or "optimize.unknown_error"), an error.
OptimizeOutcomeLine optimize_summary(const std::vector<OptimizeFileOutcome>& outcomes);

// The results that failed, in arrival order.
std::vector<const OptimizeFileOutcome*> failed_outcomes(const std::vector<OptimizeFileOutcome>& outcomes);

}  // namespace vintrelsheaf
