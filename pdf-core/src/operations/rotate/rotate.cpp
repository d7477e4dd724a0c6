/*
 * Adds a quarter, half or three-quarter turn to chosen pages of a batch of PDFs and saves each
 * result as a new file. The batch entry point checks the planned outputs against the inputs, then
 * shares one read-only context among the jobs, one job per file. Each job loads its file, works
 * out the pages from the target and the row's own ranges, sets their angle and saves. The job
 * results are then sorted into outputs and failures, with cancelled files in neither.
 */
#include "pdf_core/rotate.hpp"

#include <unordered_set>
#include <utility>

#include "operations/batch/batch_outputs.hpp"
#include "operations/operation_steps.hpp"
#include "pdf_core/page_ranges.hpp"
#include "pdf_core/reader.hpp"

namespace pdf_core {

namespace fs = std::filesystem;

// Depends on the order of the enumerators: the value 0 gives 90, 1 gives 180 and 2 gives 270, so a
// counter-clockwise quarter turn has to be the third to come out as 270 clockwise.
std::int64_t rotation_degrees(RotationAngle angle) { return 90 * (static_cast<std::int64_t>(angle) + 1); }

std::string_view rotation_angle_label(RotationAngle angle) {
  switch (angle) {
    case RotationAngle::Cw90: return "90° clockwise";
    case RotationAngle::Cw180: return "180°";
    case RotationAngle::Ccw90: return "90° counter-clockwise";
  }
  // Reached only by a value that matches no case, such as one cast from a number.
  return "90° clockwise";
}

std::int64_t effective_rotation(const PdfDocument& document, const PdfDictionary& page) {
  // Loaded pages normally carry what they inherit; the walk up covers trees the loader could not
  // push attributes down in. Every node is visited once, so a cyclic /Parent chain ends.
  std::unordered_set<const PdfDictionary*> seen;
  const PdfDictionary* node = &page;
  while (node && seen.insert(node).second) {
    if (const PdfObject* value = node->get("Rotate")) {
      const PdfObject* resolved = document.resolve(*value);
      const auto angle = resolved ? resolved->as_integer() : std::nullopt;
      // The nearest Rotate decides, even when it is no integer: it then counts as 0, and the
      // parents are not asked.
      return angle.value_or(0);
    }
    node = document.resolve_dictionary(node->get("Parent"));
  }
  return 0;
}

// The remainder of a negative number is negative in C++, so the base is lifted into 0 to 359
// before the turn is added. With a current -90 and a turn of 90, the base becomes 270 and the
// result 0; with 450 and 180, it is 90 and then 270.
std::int64_t turned_rotation(std::int64_t current, std::int64_t degrees) {
  std::int64_t base = current % 360;
  if (base < 0) base += 360;
  return (base + degrees % 360) % 360;
}

namespace {

// Marks the pages a page-range text lists within the document: spans clamped to it, a blank
// text marking every page.
Result<std::vector<bool>> marked_pages(std::string_view text, std::uint32_t page_count) {
  FileInfo listed;
  listed.pages = page_count;
  listed.page_ranges = std::string(text);
  auto pages = resolve_selected_pages(listed);
  if (!pages) return pages.error();
  // Page numbers start at 1, so the vector has one slot more than there are pages and slot 0 stays
  // false.
  std::vector<bool> marked(std::size_t{page_count} + 1, false);
  for (std::uint32_t page : *pages) marked[page] = true;
  return marked;
}

}  // namespace

// Marks the target's pages first, then keeps those the row's ranges also list. For 10 pages, an
// even-pages target and the row text "3-6", the result is 4 and 6. Going through marks gives
// ascending pages without duplicates, however the ranges were written. The result may be empty.
Result<std::vector<std::uint32_t>> rotation_pages(const RotationTarget& target, std::string_view row_ranges,
                                                  std::uint32_t page_count) {
  std::vector<bool> chosen(std::size_t{page_count} + 1, false);
  switch (target.kind) {
    case RotationTarget::Kind::AllPages:
    case RotationTarget::Kind::EvenPages:
    case RotationTarget::Kind::OddPages:
      for (std::uint32_t p = 1; p <= page_count; ++p) {
        // Compares two truths: page 3 is not even and OddPages is not EvenPages, so the two sides
        // agree and the page is chosen.
        chosen[p] = target.kind == RotationTarget::Kind::AllPages ||
                    (p % 2 == 0) == (target.kind == RotationTarget::Kind::EvenPages);
      }
      break;
    case RotationTarget::Kind::PageRange: {
      // Refused here because marked_pages would take a blank text to mean every page.
      if (trim_unicode(target.range).empty()) {
        return PdfCoreError::invalid_page_range("rotation page range must not be empty");
      }
      auto marked = marked_pages(target.range, page_count);
      if (!marked) return marked.error();
      chosen = std::move(*marked);
      break;
    }
  }
  // Unlike the target's range, a blank row text is no error and narrows nothing.
  if (!trim_unicode(row_ranges).empty()) {
    auto row = marked_pages(row_ranges, page_count);
    if (!row) return row.error();
    for (std::uint32_t p = 1; p <= page_count; ++p) chosen[p] = chosen[p] && (*row)[p];
  }
  std::vector<std::uint32_t> pages;
  for (std::uint32_t p = 1; p <= page_count; ++p) {
    if (chosen[p]) pages.push_back(p);
  }
  return pages;
}

namespace {

// Turns one file's pages in memory and saves only after the last of them, so an error or a cancel
// during the turning leaves no output for this file.
Result<fs::path> rotate_file(std::size_t index, const FileInfo& file, const RotateContext& context,
                             const ProgressSender& progress) {
  const RotateOptions& run = context.options;
  send_status(progress, "Rotating file " + std::to_string(index + 1) + " of " + std::to_string(context.total) + ": " +
                            file.name);
  if (is_cancelled(run.cancel)) return PdfCoreError::cancelled();
  if (!path_exists(file.path)) return PdfCoreError::file_not_found(display(file.path));
  auto document = load_document(file.path, lookup_password(run.passwords, file.path));
  if (!document) return document.error();

  const std::vector<ObjectRef> page_refs = document->page_refs();
  const auto page_count = static_cast<std::uint32_t>(page_refs.size());
  if (page_count == 0) return no_pages_in(file.path);
  auto pages = rotation_pages(run.target, file.page_ranges, page_count);
  if (!pages) return pages.error();

  send_status(progress, "Applying " + std::string(rotation_angle_label(run.angle)) + " to " +
                            std::to_string(pages->size()) + " pages…");
  std::uint64_t done = 0;
  for (std::uint32_t page_number : *pages) {
    if (is_cancelled(run.cancel)) return PdfCoreError::cancelled();
    send_pages_progress(progress, ++done, pages->size());
    // Page numbers count from 1, the references from 0.
    PdfDictionary* page = document->get_dictionary(page_refs[page_number - 1]);
    if (!page) return PdfCoreError::pdf("page " + std::to_string(page_number) + " is not a dictionary");
    // The turn is added to the angle the page already has, inherited or its own, and the sum is
    // set on the page itself. Under a parent with Rotate 90, a clockwise quarter turn gives this
    // page 180 and leaves its siblings alone.
    const std::int64_t angle = turned_rotation(effective_rotation(*document, *page), context.degrees);
    page->set("Rotate", PdfObject::integer(angle));
  }

  auto output = batch_output_path(run.output_dir, run.prefix, file.path);
  if (!output) return output.error();
  send_status(progress, "Saving " + display(output->filename()) + "…");
  if (auto checked = check_output_path(*output, run.overwrite); !checked) return checked.error();
  auto saved = save_with_output_options(*document, *output, run.compression, run.version, run.cancel, progress);
  if (!saved) return saved.error();
  return *output;
}

}  // namespace

Result<fs::path> rotate_file_job(std::size_t index, FileInfo& file, const RotateContext& context) {
  const ProgressSender progress = clone_progress_sender(context.options.progress);
  // Caught here rather than by the runner, so a file that throws still reports its failure.
  Result<fs::path> result = guarded([&] { return rotate_file(index, file, context, progress); });
  // A cancelled file sends neither event, as it has neither finished nor failed.
  if (progress) {
    if (result) {
      progress.send(event::FileDone{file.name, index + 1});
    } else if (result.error().kind() != ErrorKind::Cancelled) {
      progress.send(event::FileFailed{file.name, result.error().message(), index + 1});
    }
  }
  return result;
}

namespace {

// The file each row would be written to; a name that cannot be made fails in that file's own job.
std::vector<PlannedOutput> planned_outputs(const RotateOptions& options) {
  std::vector<PlannedOutput> planned;
  for (const FileInfo& file : options.files) {
    // Rows without a usable name are left out, so positions in this list need not match positions
    // in the files.
    if (auto output = batch_output_path(options.output_dir, options.prefix, file.path)) {
      planned.push_back({file.name, std::move(*output)});
    }
  }
  return planned;
}

std::vector<fs::path> input_paths(const std::vector<FileInfo>& files) {
  std::vector<fs::path> paths;
  paths.reserve(files.size());
  for (const FileInfo& file : files) paths.push_back(file.path);
  return paths;
}

}  // namespace

// Compares the same planned paths as the batch does, but does not prepare the output directory.
VoidResult refuse_rotate_over_inputs(const RotateOptions& options) {
  return guarded([&]() -> VoidResult {
    std::vector<fs::path> outputs;
    for (PlannedOutput& output : planned_outputs(options)) outputs.push_back(std::move(output.path));
    return refuse_outputs_over_inputs(outputs, input_paths(options.files));
  });
}

Result<BatchSummary> rotate_batch(RotateOptions options) {
  return guarded([&]() -> Result<BatchSummary> {
    if (options.files.empty()) return PdfCoreError::other("no input files to rotate");
    // Copied now because the files are moved into the jobs, while failures are later named by
    // index.
    std::vector<std::string> names;
    for (const FileInfo& file : options.files) names.push_back(file.name);
    const std::vector<fs::path> paths = input_paths(options.files);
    // Every output is checked against every input before the first file is written: with an empty
    // prefix and the inputs' own folder, each output would be its input.
    if (auto prepared = prepare_output_directory(options.output_dir, planned_outputs(options), paths); !prepared)
      return prepared.error();

    // The files, the cancel token, the angle and the job order are all taken before the options
    // move into the context. The context carries the file count separately, since its own list has
    // been moved from.
    std::vector<FileInfo> files = std::move(options.files);
    const CancelToken cancel = options.cancel;
    const std::int64_t degrees = rotation_degrees(options.angle);
    BatchPlan plan{batch_job_order(paths, options.compression)};
    auto context = std::make_shared<const RotateContext>(RotateContext{std::move(options), files.size(), degrees});
    auto results = run_batch(std::move(files), std::move(context), cancel, rotate_file_job, std::move(plan));

    BatchSummary summary;
    for (auto& [index, result] : results) {
      if (result) {
        summary.outputs.push_back(result->string());
      } else if (result.error().kind() != ErrorKind::Cancelled) {
        summary.failures.push_back({names[index], result.error().message(), index + 1});
      }
    }
    // One written file is enough for a summary: with three files and one failure, it lists two
    // outputs and one failure, and a cancel midway still reports what was saved. With no output at
    // all, the first failure listed becomes the error, and a cancel is reported only when nothing
    // failed.
    if (!summary.outputs.empty()) return summary;
    if (!summary.failures.empty()) {
      const BatchFailure& first = summary.failures.front();
      return PdfCoreError::other("Failed rotating " + first.name + ": " + first.error);
    }
    if (is_cancelled(cancel)) return PdfCoreError::cancelled();
    return summary;
  });
}

void run_rotate_batch(RotateOptions job, ProgressSender progress, OutcomeSender<BatchSummary> outcome,
                      RunFlag run_flag) {
  run_operation_job(std::move(job), std::move(progress), std::move(outcome), std::move(run_flag), &rotate_batch);
}

}  // namespace pdf_core
