#include "panels/optimize/update.hpp"

#include <algorithm>
#include <set>
#include <system_error>
#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/optimize/optimize_stream.hpp"
#include "panels/optimize/progress_value.hpp"
#include "panels/optimize/summary.hpp"
#include "panels/output_update.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress.hpp"

namespace vintrelsheaf {
namespace {

namespace ev = pdf_core::event;
namespace om = optimize_message;
namespace pm = panel_message;
using Task = toolkit::Task<OptimizeMessage>;

Task run(OptimizePanel& panel) {
  if (operation_busy(panel.run)) return {};
  pdf_core::Outcome<OptimizePlan> plan = optimize_plan(panel);
  if (auto* refusal = std::get_if<std::string>(&plan)) {
    panel.run.status_text = std::move(*refusal);
    panel.run.status_is_error = true;
    return {};
  }
  OptimizePlan& started = std::get<OptimizePlan>(plan);
  start_run(panel.run);
  panel.file_outcomes.clear();
  panel.job_files = std::move(started.files);
  return optimize_stream_task(
      panel.run, optimize_run_job(std::move(started.jobs), panel.run.cancel),
      [](pdf_core::ProgressEvent event) { return OptimizeMessage{om::WorkerEvent{std::move(event)}}; });
}

// The job an event's 1-based number names; the core never sends 0, which is taken as the first.
const OptimizeRunFile* job_file(const OptimizePanel& panel, std::uint64_t number) {
  const std::uint64_t position = number == 0 ? 0 : number - 1;
  return position < panel.job_files.size() ? &panel.job_files[position] : nullptr;
}

// The output as the file system has it now, its links followed.
std::optional<std::uint64_t> output_size(const std::filesystem::path& output) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(output, error);
  if (error) return std::nullopt;
  return size;
}

void file_done(OptimizePanel& panel, const ev::FileDone& done) {
  const OptimizeRunFile* file = job_file(panel, done.number);
  if (!file) return;
  const std::optional<std::uint64_t> size = output_size(file->output);
  if (size) {
    replace_rows_by_path(panel.list, file->path, [&](const OptimizeRow& row) { return OptimizeRow{size, row.info}; });
  }
  panel.file_outcomes.push_back({size, std::nullopt, file->original_size, done.name});
}

// A failure of a job the run does not know is matched to a row by its file name.
void file_failed(OptimizePanel& panel, const ev::FileFailed& failed) {
  std::uint64_t original_size = 0;
  if (const OptimizeRunFile* file = job_file(panel, failed.number)) {
    original_size = file->original_size;
  } else {
    const auto& rows = panel.list.rows;
    const auto row =
        std::find_if(rows.begin(), rows.end(), [&](const OptimizeRow& r) { return r.info.name == failed.name; });
    if (row == rows.end()) return;
    original_size = row->info.size;
  }
  panel.file_outcomes.push_back({std::nullopt, failed.error, original_size, failed.name});
}

void finished(OptimizePanel& panel) {
  panel.job_files.clear();
  const OptimizeOutcomeLine line = optimize_summary(panel.file_outcomes);
  end_run_with_result(panel.run, line.text, line.is_error);
}

// Nothing a cancelled run still sends changes the page.
void worker_event(OptimizePanel& panel, const pdf_core::ProgressEvent& event) {
  if (ignores_run_messages(panel.run)) return;
  if (std::holds_alternative<ev::Finished>(event)) {
    finished(panel);
    return;
  }
  if (const auto* done = std::get_if<ev::FileDone>(&event)) file_done(panel, *done);
  if (const auto* failed = std::get_if<ev::FileFailed>(&event)) file_failed(panel, *failed);
  if (auto text = progress_text(event)) panel.run.status_text = std::move(*text);
  panel.run.progress_value =
      optimize_progress_value(panel.run.progress_value, panel.job_files.size(), panel.file_outcomes.size(), event);
}

// The page's own messages; the file-table group and the output section have handled theirs
// before.
template <class T>
Task own(OptimizePanel& panel, T& message) {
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
    panel.show_lossless_section = !panel.show_lossless_section;
  } else if constexpr (std::is_same_v<T, om::ToggleImageSection>) {
    panel.show_image_section = !panel.show_image_section;
  } else if constexpr (std::is_same_v<T, om::ToggleContentRemovalSection>) {
    panel.show_content_removal_section = !panel.show_content_removal_section;
  } else if constexpr (std::is_same_v<T, pm::Run>) {
    return run(panel);
  } else if constexpr (std::is_same_v<T, pm::Cancel>) {
    cancel_run(panel.run);
  } else if constexpr (std::is_same_v<T, om::WorkerEvent>) {
    worker_event(panel, message.event);
  }
  return {};
}

}  // namespace

Task optimize_update(OptimizePanel& panel, OptimizeMessage message) {
  if (auto task = file_table_panel::update<OptimizeTable>(panel, message)) return std::move(*task);
  if (auto task = output_update(panel, Tab::Optimize, message)) return std::move(*task);
  return std::visit([&](auto& own_message) { return own(panel, own_message); }, message);
}

pdf_core::Outcome<OptimizePlan> optimize_plan(const OptimizePanel& panel) {
  const auto& rows = panel.list.rows;
  if (any_locked_without_password(rows, panel.passwords, &OptimizeRow::info)) return tr("common.enter_passwords");
  if (rows.empty()) return tr("optimize.add_files");
  if (!is_non_blank(panel.output_dir)) return tr("optimize.select_output");
  const std::filesystem::path directory = typed_path(panel.output_dir);
  OptimizePlan plan;
  std::set<std::filesystem::path> outputs;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const pdf_core::FileInfo& file = rows[i].info;
    std::filesystem::path output = pdf_core::optimize_default_output_path(directory, file.path);
    if (!outputs.insert(output).second)
      return "duplicate output path for " + file.name + ": " + pdf_core::display(output);
    pdf_core::OptimizeJob job;
    job.input = file.path;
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
    job.image_quality = panel.image_quality;
    plan.jobs.push_back(std::move(job));
    plan.files.push_back({file.path, std::move(output), file.size});
  }
  return plan;
}

bool optimize_can_run(const OptimizePanel& panel) {
  return !panel.list.rows.empty() && is_non_blank(panel.output_dir) && !operation_busy(panel.run) && !panel.loading;
}

}  // namespace vintrelsheaf
