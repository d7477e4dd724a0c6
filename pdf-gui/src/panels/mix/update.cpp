/*
 * Turns each page message into a state change or a task. mix_update hands the message to
 * page_update along with the page's own handler, the run starter and the function that words the
 * finished run. A run starts in run, which notes the destination, copies the panel's settings with
 * mix_options and binds them to run_mix_counting_locked_rows. From there the job works on that
 * copy and not on the panel.
 */
#include "panels/mix/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/mix.hpp"
#include "pdf_core/reader.hpp"

namespace vintrelsheaf {
namespace {

namespace xm = mix_message;
using Task = toolkit::Task<MixMessage>;

Task run(MixPanel& panel) {
  const auto refusal = [&] {
    return file_table_panel::table_refusal<MixTable>(panel, panel.destination, "common.select_destination");
  };
  return start_if_allowed<MixMessage>(panel.run, refusal, [&] {
    // mix_done_text takes the output name from here, so editing the destination during the run
    // does not change the name that is reported.
    panel.latest_run = {.output = panel.destination};
    return run_stream<MixMessage>(panel.run, bind_job(&run_mix_counting_locked_rows, mix_options(panel)));
  });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(MixPanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, xm::PaceEdited>) {
    // The cell keeps showing what was typed while it is edited (an empty cell stays empty, so the
    // next digit is the whole pace); once the focus leaves it, it shows the stored pace.
    if (message.row < panel.list.rows.size()) panel.list.rows[message.row].pace = pace_from_text(message.text);
  } else if constexpr (std::is_same_v<T, xm::ReverseToggled>) {
    // The message names its row by index, so an index past the end of the table is ignored.
    if (message.row < panel.list.rows.size()) {
      bool& reverse = panel.list.rows[message.row].reverse;
      reverse = !reverse;
    }
  } else {
    // The condition depends on T, so it is checked only for a type that reaches this branch: a
    // message type left without a handler stops the build.
    static_assert(no_handler_for<T>, "a Mix message that nothing handles");
  }
  return {};
};

}  // namespace

Task mix_update(MixPanel& panel, MixMessage message) {
  return page_update<MixTable>(panel, std::move(message), own, run, mix_done_text);
}

std::uint32_t pace_from_text(std::string_view text) {
  const std::optional<std::uint32_t> pace = read_count(text);
  // "7" gives 7, while "0", "1" and text that is not a number all give 1, so a pace of 0 is never
  // stored.
  return pace && *pace >= 2 ? *pace : 1;
}

pdf_core::MixOptions mix_options(const MixPanel& panel) {
  pdf_core::MixOptions options;
  options.inputs = panel.list.rows;
  options.output = path_as_typed(panel.destination);
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.overwrite = panel.overwrite;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

void run_mix_counting_locked_rows(pdf_core::MixOptions options, pdf_core::ProgressSender progress,
                                  pdf_core::OutcomeSender<std::uint32_t> outcome, pdf_core::RunFlag run_flag) {
  pdf_core::run_job_body(
      std::move(outcome), std::move(run_flag),
      [options = std::move(options), progress = std::move(progress)]() mutable -> pdf_core::Result<std::uint32_t> {
        options.progress = std::move(progress);
        for (pdf_core::MixInput& input : options.inputs) {
          if (input.file.lock != pdf_core::LockState::Locked) continue;
          const std::optional<std::string> password = pdf_core::lookup_password(options.passwords, input.file.path);
          // Without a stored password the row stays as it is and goes on to mix_documents
          // uncounted.
          if (!password) continue;
          auto pages = pdf_core::load_metadata(input.file.path, password);
          // The first row that cannot be read ends the run with its error, before mix_documents is
          // called.
          if (!pages) return std::move(pages).error();
          input.file.pages = *pages;
        }
        return pdf_core::mix_documents(std::move(options));
      });
}

std::string mix_done_text(const MixPanel& panel, std::uint32_t pages) {
  return tr("mix.done", {{"pages", pages}, {"output_name", destination_name(panel.latest_run.output)}});
}

}  // namespace vintrelsheaf
