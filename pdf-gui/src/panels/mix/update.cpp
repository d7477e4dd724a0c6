#include "panels/mix/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/output_update.hpp"
#include "panels/run_steps.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"

namespace vintrelsheaf {
namespace {

namespace xm = mix_message;
using Task = toolkit::Task<MixMessage>;

Task run(MixPanel& panel) {
  if (!file_table_panel::run_allowed<MixTable>(panel, panel.destination, "common.select_destination")) return {};
  start_run(panel.run);
  panel.run_destination = panel.destination;
  return run_stream<MixMessage>(panel.run, bind_job(&pdf_core::run_mix, mix_options(panel)));
}

// The page's own messages; the file-table group, the output sections and the run have handled
// theirs before.
template <class T>
Task own(MixPanel& panel, T& message) {
  if constexpr (std::is_same_v<T, xm::PaceEdited>) {
    // The cell shows the stored pace on the next frame, so a text that is no pace shows 1 there.
    if (message.row < panel.list.rows.size()) panel.list.rows[message.row].pace = pace_from_text(message.text);
  } else if constexpr (std::is_same_v<T, xm::ReverseToggled>) {
    if (message.row < panel.list.rows.size()) {
      bool& reverse = panel.list.rows[message.row].reverse;
      reverse = !reverse;
    }
  }
  return {};
}

}  // namespace

Task mix_update(MixPanel& panel, MixMessage message) {
  if (auto task = file_table_panel::update<MixTable>(panel, message)) return std::move(*task);
  if (auto task = output_update(panel, Tab::Mix, message)) return std::move(*task);
  const auto done = [&](std::uint32_t pages) { return mix_done_text(panel, pages); };
  if (auto task = run_update<std::uint32_t>(
          panel.run, message, [&] { return run(panel); }, done))
    return std::move(*task);
  return std::visit([&](auto& own_message) { return own(panel, own_message); }, message);
}

std::uint32_t pace_from_text(std::string_view text) {
  const std::optional<std::uint32_t> pace = read_count(text);
  return pace && *pace >= 2 ? *pace : 1;
}

pdf_core::MixOptions mix_options(const MixPanel& panel) {
  pdf_core::MixOptions options;
  options.inputs = panel.list.rows;
  options.output = typed_path(panel.destination);
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.overwrite = panel.overwrite;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

std::string mix_done_text(const MixPanel& panel, std::uint32_t pages) {
  return tr("mix.done", {{"pages", pages}, {"output_name", destination_name(panel.run_destination)}});
}

bool mix_can_run(const MixPanel& panel) {
  return is_non_blank(panel.destination) && !operation_busy(panel.run) && !panel.loading;
}

}  // namespace vintrelsheaf
