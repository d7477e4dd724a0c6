// The Optimize pipeline of one file, its batch job function and the run's job body.

#include <map>
#include <system_error>

#include "document/object_graph.hpp"
#include "operations/batch/batch_outputs.hpp"
#include "operations/operation_steps.hpp"
#include "operations/optimize/images.hpp"
#include "operations/optimize/removal.hpp"
#include "operations/optimize/stream_compression.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/job.hpp"
#include "pdf_core/optimize.hpp"
#include "pdf_core/paths.hpp"
#include "pdf_core/reader.hpp"
#include "pdf_core/save.hpp"
#include "pdf_core/text.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

namespace {

Result<std::uint64_t> file_size_of(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return PdfCoreError::io(error);
  return static_cast<std::uint64_t>(size);
}

VoidResult cancel_check(const OptimizeJob& job) {
  if (is_cancelled(job.cancel)) return PdfCoreError::cancelled();
  return {};
}

bool any_removal(const OptimizeJob& job) {
  return job.remove_metadata || job.remove_unused || job.remove_annotations || job.remove_forms ||
         job.remove_attachments;
}

// The removal steps in their order; returns the number of items removed.
Result<std::uint32_t> run_removals(const OptimizeJob& job, PdfDocument& document) {
  std::uint32_t removed = 0;
  if (job.remove_metadata) removed += remove_metadata(document);
  for (auto [wanted, step] :
       {std::pair{job.remove_annotations, &remove_annotations}, std::pair{job.remove_forms, &remove_forms},
        std::pair{job.remove_attachments, &remove_attachments}}) {
    if (!wanted) continue;
    Result<std::uint32_t> count = step(document, job.sender, job.cancel);
    if (!count) return count;
    removed += *count;
  }
  // Last, so that what removing annotations, forms and attachments left unreferenced (the
  // attached files above all) leaves the file too.
  if (job.remove_unused) removed += remove_unused_objects(document);
  return removed;
}

std::vector<fs::path> job_inputs(const std::vector<OptimizeJob>& jobs) {
  std::vector<fs::path> inputs;
  inputs.reserve(jobs.size());
  for (const OptimizeJob& job : jobs) inputs.push_back(job.input);
  return inputs;
}

// Tells every job whose output is one of the run's inputs that it is refused; true when one was.
bool refuse_jobs_over_inputs(const std::vector<OptimizeJob>& jobs, const ProgressSender& progress) {
  const RunInputs inputs(job_inputs(jobs));
  bool refused = false;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    VoidResult free = refuse_output_over_input(jobs[i].output, inputs);
    if (free) continue;
    refused = true;
    if (progress) progress.send(event::FileFailed{jobs[i].name, free.error().message(), i + 1});
  }
  return refused;
}

// Makes every job's output folder once; by job, the failure of its folder.
std::vector<std::optional<PdfCoreError>> make_output_folders(const std::vector<OptimizeJob>& jobs) {
  std::vector<std::optional<PdfCoreError>> failures(jobs.size());
  std::map<fs::path, std::optional<PdfCoreError>> folders;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const fs::path folder = jobs[i].output.parent_path();
    if (folder.empty()) continue;
    auto [made, fresh] = folders.try_emplace(folder);
    if (fresh) {
      if (VoidResult created = create_output_directory(folder); !created) made->second = std::move(created).error();
    }
    failures[i] = made->second;
  }
  return failures;
}

}  // namespace

Result<OptimizeSummary> optimize_file(const OptimizeJob& job) {
  return guarded([&]() -> Result<OptimizeSummary> {
    if (!job.overwrite && job.output == job.input) {
      return PdfCoreError::other("output path equals input path and overwrite is disabled");
    }
    if (VoidResult ok = refuse_outputs_over_inputs({job.output}, {job.input}); !ok) return ok.error();
    if (VoidResult ok = check_output_path(job.output, job.overwrite); !ok) return ok.error();
    OptimizeSummary summary;
    summary.output = job.output;
    Result<std::uint64_t> input_size = file_size_of(job.input);
    if (!input_size) return input_size.error();
    summary.input_size = *input_size;
    if (VoidResult ok = cancel_check(job); !ok) return ok.error();

    send_status_text(job.sender, "Analyzing PDF structure…");
    Result<PdfDocument> loaded = load_document(job.input, job.password);
    if (!loaded) return loaded.error();
    PdfDocument& document = *loaded;
    // A file without a readable page would come out as one that nothing can show.
    if (document.page_count() == 0) return no_pages_in(job.input);

    if (any_removal(job)) {
      if (VoidResult ok = cancel_check(job); !ok) return ok.error();
      send_status_text(job.sender, "Removing metadata and unused objects…");
      Result<std::uint32_t> removed = run_removals(job, document);
      if (!removed) return removed.error();
      summary.items_removed = *removed;
    }

    if (job.compress_streams) {
      if (VoidResult ok = cancel_check(job); !ok) return ok.error();
      send_status_text(job.sender, "Compressing page streams…");
      Result<std::uint32_t> compressed = compress_unfiltered_streams(document, job.sender, job.cancel);
      if (!compressed) return compressed.error();
      summary.streams_compressed = *compressed;
    }

    if (job.optimize_images) {
      if (VoidResult ok = cancel_check(job); !ok) return ok.error();
      Result<std::uint32_t> images = recompress_images(document, job.image_quality, job.sender, job.cancel);
      if (!images) return images.error();
      summary.images_recompressed = *images;
    }

    if (job.rebuild_structure) {
      if (VoidResult ok = cancel_check(job); !ok) return ok.error();
      send_status_text(job.sender, "Rebuilding PDF structure…");
      renumber_objects(document);
    }

    if (VoidResult ok = cancel_check(job); !ok) return ok.error();
    send_status_text(job.sender, "Saving output file…");
    if (VoidResult saved = save_document(document, job.output, job.cancel, job.sender); !saved) return saved.error();

    Result<std::uint64_t> output_size = file_size_of(job.output);
    if (!output_size) return output_size.error();
    summary.output_size = *output_size;
    return summary;
  });
}

VoidResult refuse_optimize_over_inputs(const std::vector<OptimizeJob>& jobs) {
  return guarded([&]() -> VoidResult {
    std::vector<fs::path> outputs;
    outputs.reserve(jobs.size());
    for (const OptimizeJob& job : jobs) outputs.push_back(job.output);
    return refuse_outputs_over_inputs(outputs, job_inputs(jobs));
  });
}

Result<std::monostate> optimize_worker(std::size_t index, OptimizeJob& job, const OptimizeShared& shared) {
  if (is_cancelled(shared.cancel)) return PdfCoreError::cancelled();
  const std::uint64_t number = index + 1;
  if (shared.sender) shared.sender.send(event::FileStarted{job.name, number, shared.total});
  job.sender = clone_progress_sender(shared.sender);
  job.cancel = shared.cancel;
  const bool folder_failed = index < shared.folder_failures.size() && shared.folder_failures[index];
  Result<OptimizeSummary> result =
      folder_failed ? Result<OptimizeSummary>(*shared.folder_failures[index]) : optimize_file(job);
  // The file's own events end here; its sender goes before the file's outcome is told.
  job.sender = ProgressSender();
  if (result) {
    if (shared.sender) shared.sender.send(event::FileDone{job.name, number});
    return std::monostate{};
  }
  if (result.error().kind() == ErrorKind::Cancelled) return PdfCoreError::cancelled();
  if (shared.sender) shared.sender.send(event::FileFailed{job.name, result.error().message(), number});
  return std::move(result).error();
}

void run_optimize_batch(std::vector<OptimizeJob> job_list, ProgressSender progress_sender, CancelToken run_cancel,
                        RunFlag run_flag) {
  // Declared first, so it is destroyed last: the flag clears after everything else is released.
  // Parameters would outlive it, so what they hold moves into locals declared after it.
  RunFlagGuard guard(std::move(run_flag));
  std::vector<OptimizeJob> jobs = std::move(job_list);
  ProgressSender progress = std::move(progress_sender);
  CancelToken cancel = std::move(run_cancel);
  try {
    // A clash between outputs and inputs stops the whole run before its first folder or file.
    if (!jobs.empty() && !refuse_jobs_over_inputs(jobs, progress)) {
      auto shared = std::make_shared<OptimizeShared>();
      shared->sender = clone_progress_sender(progress);
      shared->cancel = cancel;
      shared->total = jobs.size();
      shared->folder_failures = make_output_folders(jobs);
      // Every file's outcome has gone out as an event; the batch result tells nothing more.
      (void)run_batch(std::move(jobs), std::shared_ptr<const OptimizeShared>(std::move(shared)), cancel,
                      &optimize_worker);
    }
  } catch (...) {
    // Only thread or memory exhaustion gets here; the run still ends with Finished.
  }
  try {
    progress.send(event::Finished{});
  } catch (...) {
  }
}

fs::path optimize_default_output_path(const fs::path& directory, const fs::path& input) {
  std::string stem = input.stem().native();
  if (stem.empty() || !is_valid_utf8(stem)) stem = "output";
  return directory / (stem + "_optimized.pdf");
}

}  // namespace pdf_core
