/*
 * Copies chosen pages of each input PDF into new files, either one file per input or one per
 * listed range. extract_batch plans and checks all output paths first, then runs one
 * extract_file_job per input on the batch workers and adds up the files written. Each job loads
 * its document, resolves the pages against the real page count and writes through
 * write_extracted_document. The jobs share one read-only context, whose stop token is separate
 * from the user's cancel token so that a failure can end the run without looking like a
 * cancellation.
 */
#include "pdf_core/extract.hpp"

#include <memory>
#include <utility>

#include "document/carried_catalog.hpp"
#include "document/output_options.hpp"
#include "operations/batch/batch_outputs.hpp"
#include "operations/operation_steps.hpp"
#include "pdf_core/batch.hpp"
#include "pdf_core/doc_builder.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view en_dash = "\u2013";

// Numbers start at 1, and both the planning and the writing code build their names from this. If
// the two differed, the checks made before the run would cover other paths than those written.
std::string range_suffix(std::size_t number) { return "_" + std::to_string(number); }

// The number of outputs separate files gives a row: one per listed range, one for a blank text,
// none when the text does not parse (that file fails in its own job).
std::size_t separate_output_count(std::string_view page_ranges) {
  if (trim_unicode(page_ranges).empty()) return 1;
  auto spans = parse_page_ranges(page_ranges);
  return spans ? spans->size() : 0;
}

// Lists the paths the jobs are expected to write, without opening any input. Ranges 1-3,5 with
// separate files give two entries ending in _1 and _2; without separate files a row gives one
// entry with no suffix.
std::vector<PlannedOutput> planned_outputs(const ExtractOptions& options) {
  std::vector<PlannedOutput> planned;
  for (const FileInfo& file : options.files) {
    const std::size_t count = options.separate_files ? separate_output_count(file.page_ranges) : 1;
    for (std::size_t k = 1; k <= count; ++k) {
      const std::string suffix = options.separate_files ? range_suffix(k) : std::string();
      // A name that cannot be made fails in that file's own job.
      if (auto output = batch_output_path(options.output_dir, options.prefix, file.path, suffix)) {
        planned.push_back({file.name, std::move(*output)});
      }
    }
  }
  return planned;
}

PdfCoreError failed_extracting(std::string_view name, std::string_view reason) {
  return PdfCoreError::other("Failed extracting from " + std::string(name) + ": " + std::string(reason));
}

Result<std::vector<fs::path>> extract_file(std::size_t index, const FileInfo& file, const ExtractContext& context,
                                           const ProgressSender& progress) {
  const ExtractOptions& run = context.options;
  // A user cancel seen here is passed on to the shared stop token, so workers quit taking further
  // jobs. The check of the stop token below covers a job that was taken just before the run was
  // stopped.
  if (is_cancelled(run.cancel)) {
    context.stop.cancel();
    return PdfCoreError::cancelled();
  }
  if (is_cancelled(context.stop)) return PdfCoreError::cancelled();
  send_status(progress, "Processing file " + std::to_string(index + 1) + " of " + std::to_string(context.total) +
                            ": " + file.name);
  if (is_cancelled(run.cancel)) return PdfCoreError::cancelled();
  if (!path_exists(file.path)) return failed_extracting(file.name, "file not found");

  // The loaded document, not the row, says how many pages there are: the file may have changed
  // since it was inspected, and a locked row never knew its count.
  auto document = load_document(file.path, lookup_password(run.passwords, file.path));
  if (!document) return wrap_extract_error(file.name, std::move(document).error());
  const std::vector<ObjectRef> page_map = document->page_refs();
  const auto page_count = static_cast<std::uint32_t>(page_map.size());
  if (page_count == 0) return failed_extracting(file.name, "input PDF has no pages");
  mend_form_fields(*document, page_map);

  const ExtractWriteSettings settings{run.cancel, progress, run.version, run.compression, run.discard_bookmarks};
  // A refused output path is returned as it is, while a failure in building or saving gets the
  // file's name added. The path is checked right before each write, so with several ranges a later
  // one can still be refused after earlier ones were written.
  auto write = [&](const std::vector<std::uint32_t>& pages, const fs::path& output) -> VoidResult {
    if (auto checked = check_output_path(output, run.overwrite); !checked) return checked;
    if (auto written = write_extracted_document(*document, pages, output, settings); !written) {
      return wrap_extract_error(file.name, std::move(written).error());
    }
    return {};
  };

  std::vector<fs::path> outputs;
  if (run.separate_files) {
    auto spans = parse_page_ranges(file.page_ranges);
    if (!spans) return spans.error();
    // A blank text lists no ranges, so the whole document becomes the single range 1 to
    // page_count. It still gets the suffix _1, which matches the one output planned for such a
    // row.
    if (trim_unicode(file.page_ranges).empty()) spans->push_back(PageSpan{1, page_count});
    for (std::size_t k = 1; k <= spans->size(); ++k) {
      if (is_cancelled(run.cancel)) return PdfCoreError::cancelled();
      const PageSpan& span = (*spans)[k - 1];
      send_status(progress, "Writing range " + std::to_string(k) + " of " + std::to_string(spans->size()) +
                                ": pages " + range_label(span) + "…");
      auto output = batch_output_path(run.output_dir, run.prefix, file.path, range_suffix(k));
      if (!output) return output.error();
      // The loaded document is reused for every range, and each range becomes its own file. If one
      // fails, the job returns only the error: files already written for earlier ranges are not
      // removed here and do not enter the total.
      if (auto written = write(select_pages({span}, page_count), *output); !written) return written.error();
      outputs.push_back(std::move(*output));
    }
    return outputs;
  }

  // The row is copied so that its page count can be replaced by the one just loaded; ranges are
  // then resolved against the file as it is now.
  FileInfo counted = file;
  counted.pages = page_count;
  auto pages = resolve_selected_pages(counted);
  if (!pages) return pages.error();
  send_status(progress,
              "Resolving page ranges (" + selection_label(file.page_ranges, page_count, pages->size()) + ")…");
  auto output = batch_output_path(run.output_dir, run.prefix, file.path);
  if (!output) return output.error();
  send_status(progress, "Writing " + display(output->filename()) + "…");
  if (auto written = write(*pages, *output); !written) return written.error();
  outputs.push_back(std::move(*output));
  return outputs;
}

}  // namespace

// Start 3 with end 7 reads 3–7, start and end both 3 read 3, and a span without an end reads 3–.
// The open end is tested first because the comparison after it dereferences the end.
std::string range_label(const PageSpan& span) {
  std::string label = std::to_string(span.start);
  if (!span.end) return label + std::string(en_dash);
  if (*span.end == span.start) return label;
  return label + std::string(en_dash) + std::to_string(*span.end);
}

// A blank selection is shown as the full range: with 12 pages and all of them selected the label
// is 1-12 → 12 pages selected. Other text is shown as typed, apart from the trimmed blanks around
// it.
std::string selection_label(std::string_view page_ranges, std::uint32_t page_count, std::size_t selected) {
  const std::string_view text = trim_unicode(page_ranges);
  const std::string listed = text.empty() ? "1-" + std::to_string(page_count) : std::string(text);
  return listed + " \u2192 " + std::to_string(selected) + " pages selected";
}

// These four kinds pass unchanged because callers tell them apart by kind. A wrapped cancellation,
// for instance, would be reported by extract_batch as a real failure instead of being skipped. All
// other kinds become a general error that carries the file name and the old message.
PdfCoreError wrap_extract_error(std::string_view name, PdfCoreError failure) {
  switch (failure.kind()) {
    case ErrorKind::PasswordRequired:
    case ErrorKind::IncorrectPassword:
    case ErrorKind::UnsupportedEncryption:
    case ErrorKind::Cancelled: return failure;
    default: return failed_extracting(name, failure.message());
  }
}

// The source is only read, so one loaded document can serve many calls. Outlines are removed from
// the new document before the save, and cancellation is checked between the steps, the last time
// inside save_with_output_options.
VoidResult write_extracted_document(const PdfDocument& source, const std::vector<std::uint32_t>& pages,
                                    const fs::path& output, const ExtractWriteSettings& settings) {
  return guarded([&]() -> VoidResult {
    if (is_cancelled(settings.cancel)) return PdfCoreError::cancelled();
    auto document = build_from_pages(source, pages);
    if (!document) return document.error();
    if (is_cancelled(settings.cancel)) return PdfCoreError::cancelled();
    if (settings.discard_bookmarks) {
      remove_outlines(*document);
      if (is_cancelled(settings.cancel)) return PdfCoreError::cancelled();
    }
    return save_with_output_options(*document, output, settings.compression, settings.version, settings.cancel,
                                    settings.progress);
  });
}

Result<std::vector<fs::path>> extract_file_job(std::size_t index, FileInfo& file, const ExtractContext& context) {
  const ProgressSender progress = clone_progress_sender(context.options.progress);
  // A failure stops the files after it in input order (see `extract_batch`).
  return guarded([&] { return extract_file(index, file, context, progress); });
}

Result<std::uint64_t> extract_batch(ExtractOptions options) {
  return guarded([&]() -> Result<std::uint64_t> {
    if (options.files.empty()) return PdfCoreError::other("no input files to extract");
    std::vector<fs::path> paths;
    paths.reserve(options.files.size());
    // The paths are copied because the job order still needs them after the rows have been moved
    // out of the options.
    for (const FileInfo& file : options.files) paths.push_back(file.path);
    // Outputs are parts of their inputs: one written over an input would lose the rest of it.
    if (auto prepared = prepare_output_directory(options.output_dir, planned_outputs(options), paths); !prepared)
      return prepared.error();
    std::vector<FileInfo> files = std::move(options.files);
    // The heaviest files go first; the first failing file in input order still stops the rest of
    // the run, and is the failure reported.
    BatchPlan plan;
    plan.order = batch_job_order(paths, options.compression);
    plan.failure_stops_later_jobs = true;
    // The token is copied before the options move into the context; the checks after the run
    // depend on this copy.
    const CancelToken cancel = options.cancel;
    const CancelToken stop = new_cancel_token();
    auto context = std::make_shared<const ExtractContext>(ExtractContext{std::move(options), stop, files.size()});
    auto results = run_batch(std::move(files), std::move(context), stop, extract_file_job, std::move(plan));
    // A user cancel takes precedence over any failure the jobs returned.
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();

    std::uint64_t written = 0;
    for (auto& [index, result] : results) {
      if (result) {
        // Counts output files, not pages or inputs, so an input split into three ranges adds 3.
        // Cancelled results are passed over, since jobs stopped by another file's failure end that
        // way and the failure itself is what should be returned.
        written += result->size();
      } else if (result.error().kind() != ErrorKind::Cancelled) {
        return std::move(result).error();
      }
    }
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();
    return written;
  });
}

void run_extract_batch(ExtractOptions job, ProgressSender progress, OutcomeSender<std::uint64_t> outcome,
                       RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag), &extract_batch);
}

}  // namespace pdf_core
