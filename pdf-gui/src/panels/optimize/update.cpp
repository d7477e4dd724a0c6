/*
 * Turns the page's settings into a batch run and folds the run's events back into the page.
 * optimize_update passes a Run to `run`, which keeps the files of optimize_plan as latest_run.jobs
 * and starts the event stream. worker_event_message wraps each event off the GUI thread, and
 * worker_event then applies it to the rows, the outcomes, the status text and the bar. An event's
 * number is a 1-based position in latest_run.jobs, so a plan's jobs and files must keep the same
 * order.
 */
#include "panels/optimize/update.hpp"

#include <algorithm>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/optimize/optimize_stream.hpp"
#include "panels/optimize/progress_value.hpp"
#include "panels/optimize/summary.hpp"
#include "panels/page_update.hpp"
#include "panels/typed_path.hpp"

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;
namespace om = optimize_message;
using Task = toolkit::Task<OptimizeMessage>;

// The refusal check builds the whole plan and leaves it in `started`, so the run uses exactly what
// was checked. The start step dereferences `started` and so must come only after a check that
// refused nothing.
Task run(OptimizePanel& panel) {
  std::optional<OptimizePlan> started;
  const auto refusal = [&]() -> std::optional<std::string> {
    pdf_core::Outcome<OptimizePlan> plan = optimize_plan(panel);
    if (auto* why = std::get_if<std::string>(&plan)) return std::move(*why);
    started = std::get<OptimizePlan>(std::move(plan));
    return std::nullopt;
  };
  return start_if_allowed<OptimizeMessage>(panel.run, refusal, [&] {
    // No row shows an earlier run's result any more: each gets this run's, once its file is done.
    for (OptimizeRow& row : panel.list.rows) row.optimized_size.reset();
    // Replacing latest_run also drops the outcomes of the run before, so the closing line counts
    // only this run's files.
    panel.latest_run = {.jobs = std::move(started->files)};
    // The message builder holds its own copy of the jobs: it works off the GUI thread, and
    // finished() clears the panel's list.
    return optimize_stream_task(panel.run, optimize_run_job(std::move(started->jobs), panel.run.cancel),
                                [jobs = panel.latest_run.jobs](pdf_core::ProgressEvent event) {
                                  return worker_event_message(std::move(event), jobs);
                                });
  });
}

// The job an event's 1-based number names; the core never sends 0, which is taken as the first.
const OptimizeRunFile* job_file(const std::vector<OptimizeRunFile>& jobs, std::uint64_t number) {
  // With two jobs, number 2 gives position 1, the second job; number 3 gives position 2, past the
  // end, and so null.
  const std::uint64_t position = number == 0 ? 0 : number - 1;
  return position < jobs.size() ? &jobs[position] : nullptr;
}

// The output as the file system has it now, its links followed.
std::optional<std::uint64_t> output_size(const std::filesystem::path& output) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(output, error);
  // On failure file_size returns the largest uintmax_t instead of throwing, so the error is
  // checked before the size is used.
  if (error) return std::nullopt;
  return size;
}

// A number outside the run's jobs leaves both rows and outcomes alone. Without a size the row
// stays as it is, but the outcome is still recorded, so the file counts as handled.
void file_done(OptimizePanel& panel, const ev::FileDone& done, std::optional<std::uint64_t> size) {
  const OptimizeRunFile* file = job_file(panel.latest_run.jobs, done.number);
  if (!file) return;
  if (size) {
    // The row is found by its path, not by the job's position, so the result does not depend on
    // the table keeping its order.
    replace_rows_by_path(panel.list, file->path, [&](const OptimizeRow& row) { return OptimizeRow{size, row.info}; });
  }
  panel.latest_run.outcomes.push_back({size, std::nullopt, file->original_size, done.name});
}

// A failure of a job the run does not know is matched to a row by its file name.
void file_failed(OptimizePanel& panel, const ev::FileFailed& failed) {
  std::uint64_t original_size = 0;
  if (const OptimizeRunFile* file = job_file(panel.latest_run.jobs, failed.number)) {
    original_size = file->original_size;
  } else {
    const auto& rows = panel.list.rows;
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const OptimizeRow& r) { return r.info.name == failed.name; });
    // Without a job or a row there is no original size to report, so no outcome is added;
    // worker_event still updates the status text and the bar.
    if (row == rows.end()) return;
    original_size = row->info.size;
  }
  panel.latest_run.outcomes.push_back({std::nullopt, failed.error, original_size, failed.name});
}

// The jobs can go first because the summary reads only the outcomes. Those stay after the run,
// since the view lists the failures from them.
void finished(OptimizePanel& panel) {
  panel.latest_run.jobs.clear();
  const OptimizeOutcomeLine line = optimize_summary(panel.latest_run.outcomes);
  end_run_with_result(panel.run, line.text, line.is_error);
}

// Nothing a cancelled run still sends changes the page.
void worker_event(OptimizePanel& panel, const om::WorkerEvent& message) {
  const pdf_core::ProgressEvent& event = message.event;
  if (ignores_run_messages(panel.run)) return;
  if (std::holds_alternative<ev::Finished>(event)) {
    finished(panel);
    // Stops before the status text and the bar are updated below: the run has been ended with its
    // result, and the job list is already empty.
    return;
  }
  if (const auto* done = std::get_if<ev::FileDone>(&event)) file_done(panel, *done, message.output_size);
  if (const auto* failed = std::get_if<ev::FileFailed>(&event)) file_failed(panel, *failed);
  if (auto text = progress_text(event)) panel.run.status_text = std::move(*text);
  // Must follow file_done and file_failed, so that the outcome count includes this event's file:
  // when the second of three files is done, it gets 3 jobs and 2 outcomes.
  panel.run.progress_value = optimize_progress_value(panel.run.progress_value, panel.latest_run.jobs.size(),
                                                     panel.latest_run.outcomes.size(), event);
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(OptimizePanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, om::RemoveMetadataToggled>) {
    panel.remove_metadata = message.checked;
  } else if constexpr (std::is_same_v<T, om::RemoveUnusedToggled>) {
    panel.remove_unused = message.checked;
  } else if constexpr (std::is_same_v<T, om::CompressStreamsToggled>) {
    panel.compress_streams = message.checked;
  } else if constexpr (std::is_same_v<T, om::RebuildStructureToggled>) {
    panel.rebuild_structure = message.checked;
  } else if constexpr (std::is_same_v<T, om::OptimizeImagesToggled>) {
    panel.optimize_images = message.checked;
  } else if constexpr (std::is_same_v<T, om::ImageQualitySelected>) {
    panel.image_quality = message.quality;
  } else if constexpr (std::is_same_v<T, om::RemoveAnnotationsToggled>) {
    panel.remove_annotations = message.checked;
  } else if constexpr (std::is_same_v<T, om::RemoveFormsToggled>) {
    panel.remove_forms = message.checked;
  } else if constexpr (std::is_same_v<T, om::RemoveAttachmentsToggled>) {
    panel.remove_attachments = message.checked;
  } else if constexpr (std::is_same_v<T, om::ToggleLosslessSection>) {
    // The section messages carry no value, so the flag is flipped; the switches above send the
    // value they are to have.
    panel.show_lossless_section = !panel.show_lossless_section;
  } else if constexpr (std::is_same_v<T, om::ToggleImageSection>) {
    panel.show_image_section = !panel.show_image_section;
  } else if constexpr (std::is_same_v<T, om::ToggleContentRemovalSection>) {
    panel.show_content_removal_section = !panel.show_content_removal_section;
  } else if constexpr (std::is_same_v<T, om::WorkerEvent>) {
    worker_event(panel, message);
  } else {
    static_assert(no_handler_for<T>, "an Optimize message that nothing handles");
  }
  return {};
};

}  // namespace

// No done_text is passed, because the closing line comes from the Finished event through
// finished().
Task optimize_update(OptimizePanel& panel, OptimizeMessage message) {
  return page_update<OptimizeTable>(panel, std::move(message), own, run);
}

OptimizeMessage worker_event_message(pdf_core::ProgressEvent event, const std::vector<OptimizeRunFile>& jobs) {
  // The event is moved into the message first, so the code below must read message.event and not
  // the parameter.
  om::WorkerEvent message{std::move(event)};
  if (const auto* done = std::get_if<ev::FileDone>(&message.event)) {
    if (const OptimizeRunFile* file = job_file(jobs, done->number)) message.output_size = output_size(file->output);
  }
  return message;
}

pdf_core::Outcome<OptimizePlan> optimize_plan(const OptimizePanel& panel) {
  const auto& rows = panel.list.rows;
  if (auto refusal =
          first_refusal({{file_table_panel::any_row_locked<OptimizeTable>(panel), "common.enter_passwords"},
                         {rows.empty(), "optimize.add_files"},
                         {!is_non_blank(panel.output_dir), "optimize.select_output"}}))
    return std::move(*refusal);
  const std::filesystem::path directory = trimmed_path(panel.output_dir);
  OptimizePlan plan;
  std::set<std::filesystem::path> outputs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const pdf_core::FileInfo& file = rows[i].info;
    std::filesystem::path output = pdf_core::optimize_default_output_path(directory, file.path);
    // insert reports false for a path already in the set. The first clash ends the planning, and
    // the partly filled plan is dropped.
    if (!outputs.insert(output).second)
      return "duplicate output path for " + file.name + ": " + pdf_core::display(output);
    pdf_core::OptimizeJob job;
    job.input = file.path;
    // Copied here, because the same path is moved into the plan's files below.
    job.output = output;
    job.password = pdf_core::lookup_password(panel.passwords, file.path);
    job.name = file.name;
    job.row = i;
    job.overwrite = panel.overwrite;
    job.remove_metadata = panel.remove_metadata;
    job.remove_unused = panel.remove_unused;
    job.compress_streams = panel.compress_streams;
    job.rebuild_structure = panel.rebuild_structure;
    job.optimize_images = panel.optimize_images;
    job.remove_annotations = panel.remove_annotations;
    job.remove_forms = panel.remove_forms;
    job.remove_attachments = panel.remove_attachments;
    // Passed on even when images are not optimized; optimize_images is the separate switch for
    // that.
    job.image_quality = panel.image_quality;
    plan.jobs.push_back(std::move(job));
    plan.files.push_back({file.path, std::move(output), file.size});
  }
  // Checked after the loop, so that the inputs of later rows are known too.
  if (auto clash = pdf_core::refuse_optimize_over_inputs(plan.jobs); !clash) return clash.error().message();
  return plan;
}

}  // namespace vintrelsheaf
