#pragma once
// Rotate: chosen pages of many files turned by a quarter or half turn, each file written anew into
// one output directory, run on the batch workers.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "pdf_core/batch.hpp"
#include "pdf_core/cancel.hpp"
#include "pdf_core/error.hpp"
#include "pdf_core/file_info.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/model.hpp"
#include "pdf_core/options.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/progress.hpp"

namespace pdf_core {

struct RotateOptions {
  ProgressSender progress;
  std::vector<FileInfo> files;  // each row's page_ranges further limits that file's pages
  std::filesystem::path output_dir;
  std::string prefix;
  RotationTarget target;
  RotationAngle angle = RotationAngle::Cw90;
  PasswordMap passwords;
  CancelToken cancel;
  bool overwrite = false;
  Compression compression = Compression::Compress;
  PdfVersion version = PdfVersion::V1_5;
};

// What every job of one Rotate run reads; built once, never changed while the workers run. The
// run's options travel without their files (the jobs get those), with a clone of the sender.
struct RotateContext {
  RotateOptions options;
  std::uint64_t total = 0;
  std::int64_t degrees = 90;
};

// 90, 180 or 270: the clockwise degrees an angle adds.
std::int64_t rotation_degrees(RotationAngle angle);
// "90° clockwise", "180°" or "90° counter-clockwise".
std::string_view rotation_angle_label(RotationAngle angle);

// The page's rotation as a reader shows it: its own /Rotate, or the one it inherits from the
// nearest /Pages node above it when it has none; references are followed; a value that is not an
// integer counts as 0.
std::int64_t effective_rotation(const PdfDocument& document, const PdfDictionary& page);
// `current` taken into 0..359, plus `degrees`, modulo 360.
std::int64_t turned_rotation(std::int64_t current, std::int64_t degrees);

// The pages of a document of `page_count` pages that the target and the row's own page-range
// text select together, ascending.
Result<std::vector<std::uint32_t>> rotation_pages(const RotationTarget& target, std::string_view row_ranges,
                                                  std::uint32_t page_count);

// Fails with "output file would replace an input file: {}" when the file that any row would be
// written to is one of the run's inputs (`refuse_outputs_over_inputs`). `rotate_batch` asks it
// before it creates or writes anything; a page asks it when Run is pressed.
VoidResult refuse_rotate_over_inputs(const RotateOptions& options);

// Rotates every file into the output directory and sums the run up: the outputs written and the
// files that failed, in input order. Fails only when nothing was written (no files, an output
// that would replace an input, the output directory, two inputs with one output path, "Failed
// rotating {}: {}" of the first failure, or cancellation).
Result<BatchSummary> rotate_batch(RotateOptions options);

// One file of a run: loads, turns, saves "{prefix}{stem}.pdf"; sends its status lines and its
// FileDone or FileFailed itself. The output path, or the file's failure.
Result<std::filesystem::path> rotate_file_job(std::size_t index, FileInfo& file, const RotateContext& context);

// The job body of a Rotate run on its operation thread: the summary or the error text goes to
// `outcome`, and the run flag is cleared last on every way out.
void run_rotate_batch(RotateOptions job, ProgressSender progress, OutcomeSender<BatchSummary> outcome,
                      RunFlag run_flag);

}  // namespace pdf_core
