/*
 * Turns the page's messages into state changes and its run into a batch job for the core. Messages
 * enter through page_update, which is given the handler for the page's own messages, the run
 * starter and the summary text. A run is first tested for a reason to refuse; then the folder and
 * file count are recorded, and the batch is bound to an options record copied from the panel.
 */
#include "panels/rotate/update.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/typed_path.hpp"

namespace vintrelsheaf {
namespace {

namespace rm = rotate_message;
using Task = toolkit::Task<RotateMessage>;

Task run(RotatePanel& panel) {
  const auto refusal = [&]() -> std::optional<std::string> {
    if (auto why = file_table_panel::table_refusal<RotateTable>(panel, panel.output_dir, "rotate.select_output"))
      return why;
    // Said now rather than by the run: no row's output may be one of the inputs.
    if (auto clash = pdf_core::refuse_rotate_over_inputs(rotate_options(panel)); !clash)
      return clash.error().message();
    return std::nullopt;
  };
  return start_if_allowed<RotateMessage>(panel.run, refusal, [&] {
    // The summary reads this record instead of the live fields, so later edits to the folder or
    // rows can't alter what it reports.
    panel.latest_run = {panel.output_dir, panel.list.rows.size()};
    // The options are built anew, not reused from the refusal test, so they carry the cancel token
    // that panel.run holds at this point.
    return run_stream<RotateMessage>(panel.run, bind_job(&pdf_core::run_rotate_batch, rotate_options(panel)));
  });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(RotatePanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, rm::TargetSelected>) {
    panel.target = std::move(message.target);
  } else if constexpr (std::is_same_v<T, rm::AngleSelected>) {
    panel.angle = message.angle;
  } else if constexpr (std::is_same_v<T, rm::ToggleRotateSettings>) {
    panel.show_rotate_settings = !panel.show_rotate_settings;
  } else {
    // The condition depends on T, so the build stops only when a message type without a branch
    // above reaches this handler.
    static_assert(no_handler_for<T>, "a Rotate message that nothing handles");
  }
  return {};
};

}  // namespace

Task rotate_update(RotatePanel& panel, RotateMessage message) {
  return page_update<RotateTable>(panel, std::move(message), own, run, rotate_summary_text);
}

pdf_core::RotateOptions rotate_options(const RotatePanel& panel) {
  pdf_core::RotateOptions options;
  options.files = pdf_core::clone_file_infos(panel.list.rows);
  options.output_dir = path_as_typed(panel.output_dir);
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
    // The test above has already returned for an empty failure list, so front() is valid here.
    const pdf_core::BatchFailure& first = summary.failures.front();
    return {tr("rotate.failed_one", {{"name", first.name}, {"error", first.error}}), true};
  }
  // With 5 files given, 5 outputs read as done, while 3 read as 3 of 5 and still don't count as an
  // error.
  if (success >= panel.latest_run.files)
    return {tr("rotate.done", {{"success", success}, {"output_dir", panel.latest_run.output}}), false};
  return {tr("rotate.completed_errors", {{"success", success}, {"total", panel.latest_run.files}}), false};
}

}  // namespace vintrelsheaf
