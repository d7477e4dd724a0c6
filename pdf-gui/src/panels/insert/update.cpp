#include "panels/insert/update.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "app/settings.hpp"
#include "main/translations.hpp"
#include "panels/dialogs.hpp"
#include "panels/pdf_path.hpp"
#include "panels/single_input/common_update.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/single_input/loads.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/page_ranges.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {
namespace {

namespace im = input_message;
namespace ins = insert_message;
namespace pm = panel_message;
using pdf_core::InsertSummary;
using Task = toolkit::Task<InsertMessage>;

auto loaded_message(InsertFile file) {
  return [file](InputLoad load) { return InsertMessage{ins::FileLoaded{file, std::move(load)}}; };
}

InsertFile other_file(InsertFile file) { return file == InsertFile::Base ? InsertFile::Insert : InsertFile::Base; }

Task edited(InsertPanel& panel, InsertFile file, std::string text) {
  panel.prompt.close();
  return edit_input(insert_input(panel, file), std::move(text), panel.passwords, loaded_message(file));
}

// The confirmed reset: the default page with the output defaults read again. A run still going
// keeps its running state, so Run stays refused and the exit question still sees it until its
// operation has ended; loads still going are overtaken.
void reset(InsertPanel& panel) {
  InsertPanel fresh = insert_defaults();
  apply_insert_output_settings(fresh, load_output_settings());
  overtake_loads(panel.base, fresh.base);
  overtake_loads(panel.insert, fresh.insert);
  if (counts_as_running(panel.run)) fresh.run = std::move(panel.run);
  panel = std::move(fresh);
}

Task file_loaded(InsertPanel& panel, InsertFile file, InputLoad load) {
  const bool tried_password = load.password.has_value();
  const LoadApplied applied =
      input_loaded(insert_input(panel, file), panel.prompt, file, panel.passwords, std::move(load));
  if (applied.effect == LoadEffect::Failed) {
    panel.run.status_text = tr("insert.failed_read", {{"err", applied.text}});
    panel.run.status_is_error = true;
  }
  // The other input may be the same file: read again with the password just kept, it opens
  // without asking a second time. A different locked file is simply read again, still locked.
  const InsertFile other = other_file(file);
  if (applied.effect == LoadEffect::Loaded && tried_password &&
      insert_input(panel, other).lock == pdf_core::LockState::Locked) {
    return insert_load_file(panel, other, typed_path(insert_input(panel, other).path));
  }
  return {};
}

Task submit_password(InsertPanel& panel) {
  if (!panel.prompt.target) return {};
  const InsertFile file = *panel.prompt.target;
  return try_input_password(insert_input(panel, file), panel.prompt.text, panel.passwords, loaded_message(file));
}

Task run(InsertPanel& panel) {
  if (operation_busy(panel.run)) return {};
  if (auto refusal = insert_run_refusal(panel)) {
    panel.run.status_text = std::move(*refusal);
    panel.run.status_is_error = true;
    return {};
  }
  start_run(panel.run);
  return progress_stream_task(
      panel.run, bind_job(&pdf_core::run_insert, insert_options(panel)),
      [](pdf_core::ProgressEvent event) { return InsertMessage{pm::Progress{std::move(event)}}; },
      [](pdf_core::Outcome<InsertSummary> outcome) {
        return InsertMessage{pm::Finished<InsertSummary>{std::move(outcome)}};
      });
}

void finished(InsertPanel& panel, pdf_core::Outcome<InsertSummary> outcome) {
  if (auto* error = std::get_if<std::string>(&outcome)) {
    end_run_with_error(panel.run, std::move(*error));
  } else {
    end_run_with_result(panel.run, insert_done_text(std::get<InsertSummary>(outcome)));
  }
}

template <class T>
Task handle(InsertPanel& panel, T& message) {
  if (apply_common_message(panel, message)) return {};
  if constexpr (std::is_same_v<T, ins::BrowseBase>) {
    return pick_pdf_file_task<InsertMessage>(
        [](PickedPath path) { return InsertMessage{ins::BasePicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, ins::BasePicked>) {
    if (message.path) return insert_load_file(panel, InsertFile::Base, std::move(*message.path));
  } else if constexpr (std::is_same_v<T, im::FileDropped>) {
    panel.drop_hover = false;
    if (!is_pdf_path(message.path)) return {};
    // The first drop fills the base field, every later one the insert field.
    const InsertFile file = is_non_blank(panel.base.path) ? InsertFile::Insert : InsertFile::Base;
    return insert_load_file(panel, file, std::move(message.path));
  } else if constexpr (std::is_same_v<T, ins::BaseEdited>) {
    return edited(panel, InsertFile::Base, std::move(message.text));
  } else if constexpr (std::is_same_v<T, im::ClearInput>) {
    clear_input(panel.base);
    panel.drop_hover = false;
    panel.prompt.close();
  } else if constexpr (std::is_same_v<T, im::ClearSettings>) {
    return confirm_clear_settings_task<InsertMessage>(
        Tab::Insert, [](bool yes) { return InsertMessage{im::ClearSettingsConfirmed{yes}}; });
  } else if constexpr (std::is_same_v<T, im::ClearSettingsConfirmed>) {
    if (message.confirmed) reset(panel);
  } else if constexpr (std::is_same_v<T, ins::InsertEdited>) {
    return edited(panel, InsertFile::Insert, std::move(message.text));
  } else if constexpr (std::is_same_v<T, ins::BrowseInsert>) {
    return pick_pdf_file_task<InsertMessage>(
        [](PickedPath path) { return InsertMessage{ins::InsertPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, ins::InsertPicked>) {
    if (message.path) return insert_load_file(panel, InsertFile::Insert, std::move(*message.path));
  } else if constexpr (std::is_same_v<T, ins::RepeatPagesEdited>) {
    panel.repeat_pages = std::move(message.text);
  } else if constexpr (std::is_same_v<T, ins::RepeatIntervalEdited>) {
    panel.repeat_interval = std::move(message.text);
  } else if constexpr (std::is_same_v<T, pm::DestinationEdited>) {
    panel.destination = std::move(message.text);
  } else if constexpr (std::is_same_v<T, pm::BrowseDestination>) {
    return save_pdf_as_task<InsertMessage>(
        Tab::Insert, [](PickedPath path) { return InsertMessage{pm::DestinationPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, pm::DestinationPicked>) {
    if (message.path) panel.destination = path_text(*message.path);
  } else if constexpr (std::is_same_v<T, ins::ToggleInsertSettings>) {
    panel.show_insert_settings = !panel.show_insert_settings;
  } else if constexpr (std::is_same_v<T, pm::ToggleDestinationSection>) {
    panel.show_destination = !panel.show_destination;
  } else if constexpr (std::is_same_v<T, pm::Run>) {
    return run(panel);
  } else if constexpr (std::is_same_v<T, pm::Finished<InsertSummary>>) {
    finished(panel, std::move(message.outcome));
  } else if constexpr (std::is_same_v<T, ins::OpenPasswordPrompt>) {
    panel.prompt.open(message.file);
  } else if constexpr (std::is_same_v<T, im::SubmitPassword>) {
    return submit_password(panel);
  } else if constexpr (std::is_same_v<T, ins::FileLoaded>) {
    return file_loaded(panel, message.file, std::move(message.load));
  }
  return {};
}

}  // namespace

Task insert_update(InsertPanel& panel, InsertMessage message) {
  return std::visit([&](auto& alternative) { return handle(panel, alternative); }, message);
}

Task insert_load_file(InsertPanel& panel, InsertFile file, std::filesystem::path path) {
  panel.prompt.close();
  return load_input(insert_input(panel, file), std::move(path), panel.passwords, loaded_message(file));
}

std::optional<std::string> insert_run_refusal(const InsertPanel& panel) {
  using pdf_core::LockState;
  if (panel.base.lock == LockState::Locked || panel.insert.lock == LockState::Locked)
    return tr("common.enter_passwords");
  if (!is_non_blank(panel.base.path)) return tr("insert.select_base");
  if (!is_non_blank(panel.insert.path)) return tr("insert.select_insert");
  if (!is_non_blank(panel.repeat_pages)) return tr("insert.enter_repeat_pages");
  const std::optional<std::uint32_t> n = read_count(panel.repeat_interval);
  if (!n) return tr("insert.enter_repeat_interval");
  if (*n == 0) return tr("insert.repeat_interval_positive");
  if (!is_non_blank(panel.destination)) return tr("insert.select_destination");
  return std::nullopt;
}

pdf_core::InsertOptions insert_options(const InsertPanel& panel) {
  pdf_core::InsertOptions options;
  options.base = typed_path(panel.base.path);
  options.insert = typed_path(panel.insert.path);
  options.insert_pages = std::string(pdf_core::trim_unicode(panel.repeat_pages));
  options.output = typed_path(panel.destination);
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.repeat_every_n = std::max<std::uint32_t>(read_count(panel.repeat_interval).value_or(1), 1);
  options.overwrite = panel.overwrite;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

std::string insert_done_text(const InsertSummary& summary) {
  return tr("insert.done", {{"count", summary.count}, {"points", summary.points}, {"pages", summary.pages}});
}

bool insert_can_run(const InsertPanel& panel) {
  return is_non_blank(panel.destination) && !operation_busy(panel.run);
}

}  // namespace vintrelsheaf
