#pragma once
// Optimize: rewriting PDF files smaller, one job per file on the batch workers. Each file is
// loaded whole, changed in a fixed order of steps chosen by the job's switches, and saved.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

// One file of an Optimize run.
struct OptimizeJob {
  ProgressSender sender;  // absent: the steps send nothing
  std::filesystem::path input;
  std::filesystem::path output;
  std::optional<std::string> password;
  CancelToken cancel;
  std::string name;     // the display name of the per-file events
  std::size_t row = 0;  // the table row the job came from; the core does not read it
  bool overwrite = false;
  bool remove_metadata = false;
  bool remove_unused = false;
  bool compress_streams = false;
  bool rebuild_structure = false;
  bool optimize_images = false;
  bool remove_annotations = false;
  bool remove_forms = false;
  bool remove_attachments = false;
  ImageQuality image_quality = ImageQuality::Balanced;
};

// What a successful optimize_file did.
struct OptimizeSummary {
  std::filesystem::path output;
  std::uint64_t input_size = 0;
  std::uint64_t output_size = 0;
  std::uint32_t images_recompressed = 0;
  std::uint32_t items_removed = 0;
  std::uint32_t streams_compressed = 0;
};

// Optimizes one file into the job's output. Nothing is written before the final save, so a
// failure or cancellation leaves no output behind; the input is never touched: an output that is
// the input itself, however spelled, is refused whatever the overwrite setting.
Result<OptimizeSummary> optimize_file(const OptimizeJob& job);

// Fails with "output file would replace an input file: {}" when any job's output is the input of
// one of the jobs (`refuse_outputs_over_inputs`). The batch asks it before it makes a folder or
// writes a file; a page asks it when Run is pressed.
VoidResult refuse_optimize_over_inputs(const std::vector<OptimizeJob>& jobs);

// What every job of an Optimize batch shares.
struct OptimizeShared {
  ProgressSender sender;
  CancelToken cancel;
  std::uint64_t total = 0;
  // By job: why its output folder could not be made, before the first file; such a job fails
  // at once. Empty, or shorter than the jobs: no folder failed.
  std::vector<std::optional<PdfCoreError>> folder_failures;
};

// The batch job function: FileStarted, optimize_file with the run's sender and token (none when
// its folder failed), then FileDone or FileFailed (a cancelled file sends neither).
Result<std::monostate> optimize_worker(std::size_t index, OptimizeJob& job, const OptimizeShared& shared);

// The job body of an Optimize run: the output folders made (as Rotate's batch makes its one),
// every job on the batch workers, then Finished (at once for no jobs). When an output would
// replace an input, no job runs: each such job fails with the refusal, and Finished follows. The
// run flag is cleared last, however the body ends.
void run_optimize_batch(std::vector<OptimizeJob> jobs, ProgressSender progress, CancelToken cancel, RunFlag run_flag);

// "<directory>/<stem>_optimized.pdf", with "output" for a stem that is empty or not UTF-8.
std::filesystem::path optimize_default_output_path(const std::filesystem::path& directory,
                                                   const std::filesystem::path& input);

}  // namespace pdf_core
