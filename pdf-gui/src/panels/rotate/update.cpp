#include "panels/rotate/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/output_update.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace rm = rotate_message;
using Task = toolkit::Task<RotateMessage>;

Task run(RotatePanel& panel) {
  if (!file_table_panel::run_allowed<RotateTable>(panel, panel.output_dir, "rotate.select_output")) return {};
  start_run(panel.run);
  panel.run_output_dir = path_text(typed_path(panel.output_dir));
  panel.run_files = panel.list.rows.size();
  return run_stream<RotateMessage>(panel.run, bind_job(&pdf_core::run_rotate_batch, rotate_options(panel)));
}

// The page's own messages; the file-table group, the output sections and the run have handled
// theirs before.
template <class T>
Task own(RotatePanel& panel, T& message) {
  if constexpr (std::is_same_v<T, rm::TargetSelected>) {
    panel.target = std::move(message.target);
  } else if constexpr (std::is_same_v<T, rm::AngleSelected>) {
    panel.angle = message.angle;
  } else if constexpr (std::is_same_v<T, rm::ToggleRotateSettings>) {
    panel.show_rotate_settings = !panel.show_rotate_settings;
  }
  return {};
}

}  // namespace

Task rotate_update(RotatePanel& panel, RotateMessage message) {
  if (auto task = file_table_panel::update<RotateTable>(panel, message)) return std::move(*task);
  if (auto task = output_update(panel, Tab::Rotate, message)) return std::move(*task);
  const auto done = [&](const pdf_core::BatchSummary& summary) { return rotate_summary_text(panel, summary); };
  if (auto task = run_update<pdf_core::BatchSummary>(
          panel.run, message, [&] { return run(panel); }, done))
    return std::move(*task);
  return std::visit([&](auto& own_message) { return own(panel, own_message); }, message);
}

pdf_core::RotateOptions rotate_options(const RotatePanel& panel) {
  pdf_core::RotateOptions options;
  options.files = pdf_core::clone_file_infos(panel.list.rows);
  options.output_dir = typed_path(panel.output_dir);
  options.prefix = panel.prefix;
  options.target = panel.target;
  options.angle = panel.angle;
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.overwrite = panel.overwrite;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

RunSummary rotate_summary_text(const RotatePanel& panel, const pdf_core::BatchSummary& summary) {
  const std::size_t success = summary.outputs.size();
  if (success == 0 && summary.failures.empty()) return {tr("rotate.failed_none"), true};
  if (success == 0) {
    const pdf_core::BatchFailure& first = summary.failures.front();
    return {tr("rotate.failed_one", {{"name", first.name}, {"error", first.error}}), true};
  }
  if (success >= panel.run_files)
    return {tr("rotate.done", {{"success", success}, {"output_dir", panel.run_output_dir}}), false};
  return {tr("rotate.completed_errors", {{"success", success}, {"total", panel.run_files}}), false};
}

bool rotate_can_run(const RotatePanel& panel) {
  return is_non_blank(panel.output_dir) && !operation_busy(panel.run) && !panel.loading;
}

}  // namespace vintrelsheaf
