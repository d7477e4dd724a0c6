/*
 * Binds the jobs and the cancel token into a callable that still needs a progress sender and a run
 * flag; calling it moves the captures out, so it serves one run.
 */
#include "panels/optimize/optimize_stream.hpp"

namespace vintrelsheaf {

OptimizeRunJob optimize_run_job(std::vector<pdf_core::OptimizeJob> jobs, pdf_core::CancelToken cancel) {
  return [jobs = std::move(jobs), cancel = std::move(cancel)](pdf_core::ProgressSender progress,
                                                              pdf_core::RunFlag flag) mutable {
    pdf_core::run_optimize_batch(std::move(jobs), std::move(progress), std::move(cancel), std::move(flag));
  };
}

}  // namespace vintrelsheaf
