#include "panels/mix/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/typed_path.hpp"

namespace vintrelsheaf {
namespace {

namespace xm = mix_message;
using Task = toolkit::Task<MixMessage>;

Task run(MixPanel& panel) {
  const auto refusal = [&] {
    return file_table_panel::table_refusal<MixTable>(panel, panel.destination, "common.select_destination");
  };
  if (!run_allowed(panel.run, refusal)) return {};
  start_run(panel.run);
  panel.latest_run = {.output = panel.destination};
  return run_stream<MixMessage>(panel.run, bind_job(&pdf_core::run_mix, mix_options(panel)));
}

// The page's own messages (page_update has given the others to their shared pieces).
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
  } else {
    static_assert(no_handler_for<T>, "a Mix message that nothing handles");
  }
  return {};
}

}  // namespace

Task mix_update(MixPanel& panel, MixMessage message) {
  return page_update<MixTable>(
      panel, std::move(message), [](MixPanel& page, auto& own_message) { return own(page, own_message); },
      [&] { return run(panel); }, [&](std::uint32_t pages) { return mix_done_text(panel, pages); });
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
  return tr("mix.done", {{"pages", pages}, {"output_name", destination_name(panel.latest_run.output)}});
}

}  // namespace vintrelsheaf
