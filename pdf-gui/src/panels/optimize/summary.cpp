/*
 * Words the closing line of a run from its per-file results. failed_outcomes picks out the results
 * that carry an error, and the number left over chooses between three texts: nothing succeeded,
 * some files failed, or all succeeded. Sizes are added up only in the last case.
 */
#include "panels/optimize/summary.hpp"

#include <algorithm>
#include <cstdint>

#include "app/base/format.hpp"
#include "main/translation/translations.hpp"

namespace vintrelsheaf {
namespace {

constexpr double mib = 1024.0 * 1024.0;

std::string megabytes(std::uint64_t bytes) { return format_fixed(static_cast<double>(bytes) / mib, 1); }

}  // namespace

// The pointers lead into `outcomes`, so they hold only while that vector lives and is not changed;
// the order of the results is kept.
std::vector<const OptimizeFileOutcome*> failed_outcomes(const std::vector<OptimizeFileOutcome>& outcomes) {
  std::vector<const OptimizeFileOutcome*> failed;
  for (const OptimizeFileOutcome& outcome : outcomes)
    if (outcome.error) failed.push_back(&outcome);
  return failed;
}

OptimizeOutcomeLine optimize_summary(const std::vector<OptimizeFileOutcome>& outcomes) {
  const std::vector<const OptimizeFileOutcome*> failed = failed_outcomes(outcomes);
  const std::size_t total = outcomes.size();
  const std::size_t success = total - failed.size();
  // An empty list lands here too, with no first failure to quote, and gets the unknown-error text.
  // Otherwise the error of the first failed result is shown.
  if (success == 0) {
    const std::string error = failed.empty() ? tr("optimize.unknown_error") : *failed.front()->error;
    return {tr("optimize.failed_none", {{"error", error}}), true};
  }
  if (success < total) return {tr("optimize.completed_errors", {{"success", success}, {"total", total}}), false};
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  for (const OptimizeFileOutcome& outcome : outcomes) {
    before += outcome.original_size;
    after += outcome.optimized_size.value_or(0);
  }
  // The sizes are unsigned, so subtracting a larger `after` would wrap to a huge number; output
  // that grew counts as 0 saved.
  const double saved = before > after ? static_cast<double>(before - after) : 0.0;
  // 10 MiB before and 4 MiB after give 6 / 10 * 100 = 60. Inputs of total size 0 give 0 instead of
  // a division by zero.
  const double pct = before == 0 ? 0.0 : saved / static_cast<double>(before) * 100.0;
  return {tr("optimize.done", {{"success", success},
                               {"before", megabytes(before)},
                               {"after", megabytes(after)},
                               {"pct", format_fixed(pct, 0)}}),
          false};
}

}  // namespace vintrelsheaf
