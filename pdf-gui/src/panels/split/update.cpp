#include "panels/split/update.hpp"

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
#include "widgets/file_loader.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {
namespace {

namespace im = input_message;
namespace pm = panel_message;
namespace sm = split_message;
using pdf_core::SplitMode;
using Task = toolkit::Task<SplitMessage>;

auto loaded_message() {
  return [](InputLoad load) { return SplitMessage{sm::DocumentLoaded{std::move(load)}}; };
}

// Every n pages as the rule keeps it while its kind is chosen: at least 1.
SplitMode every_n_mode(const std::string& every_n) {
  return SplitMode::after_every_n_pages(std::max<std::uint32_t>(read_count(every_n).value_or(1), 1));
}

void select_kind(SplitPanel& panel, SplitKind kind) {
  switch (kind) {
    case SplitKind::SplitAfter: panel.split_mode = split_after_mode(split_after_of(panel.split_mode)); break;
    case SplitKind::PageNumbers: {
      auto points = pdf_core::parse_split_points(panel.page_numbers);
      panel.split_mode = SplitMode::page_numbers(points ? std::move(*points) : std::vector<std::uint32_t>{});
      break;
    }
    case SplitKind::EveryN: panel.split_mode = every_n_mode(panel.every_n); break;
  }
}

void page_numbers_edited(SplitPanel& panel, std::string text) {
  panel.page_numbers = std::move(text);
  if (split_mode_kind(panel.split_mode) != SplitKind::PageNumbers) return;
  if (auto points = pdf_core::parse_split_points(panel.page_numbers))
    panel.split_mode = SplitMode::page_numbers(std::move(*points));
}

void every_n_edited(SplitPanel& panel, std::string text) {
  panel.every_n = std::move(text);
  if (split_mode_kind(panel.split_mode) == SplitKind::EveryN) panel.split_mode = every_n_mode(panel.every_n);
}

// The confirmed reset: the default page with the output defaults read again. A run still going
// keeps its running state, so Run stays refused and the exit question still sees it until its
// operation has ended; a load still going is overtaken.
void reset(SplitPanel& panel) {
  SplitPanel fresh = split_defaults();
  apply_output_settings(fresh, load_output_settings());
  overtake_loads(panel.input, fresh.input);
  if (counts_as_running(panel.run)) {
    fresh.run = std::move(panel.run);
    fresh.run_output_dir = std::move(panel.run_output_dir);
  }
  panel = std::move(fresh);
}

void document_loaded(SplitPanel& panel, InputLoad load) {
  const std::filesystem::path path = load.path;
  const LoadApplied applied =
      input_loaded(panel.input, panel.prompt, SplitFile::Input, panel.passwords, std::move(load));
  if (applied.effect == LoadEffect::Loaded || applied.effect == LoadEffect::Failed)
    output_dir_from_document(panel.output_dir_mode == OutputDirectoryMode::DocumentDirectory, panel.output_dir, path);
  if (applied.effect == LoadEffect::Failed) {
    panel.run.status_text = tr("split.failed_read", {{"err", applied.text}});
    panel.run.status_is_error = true;
  }
}

Task submit_password(SplitPanel& panel) {
  if (!panel.prompt.is_open()) return {};
  return try_input_password(panel.input, panel.prompt.text, panel.passwords, loaded_message());
}

void refuse(SplitPanel& panel, std::string text) {
  panel.run.status_text = std::move(text);
  panel.run.status_is_error = true;
}

Task run(SplitPanel& panel) {
  if (operation_busy(panel.run)) return {};
  if (panel.input.lock == pdf_core::LockState::Locked) {
    refuse(panel, tr("common.enter_passwords"));
    return {};
  }
  if (!is_non_blank(panel.input.path)) {
    refuse(panel, tr("split.select_file"));
    return {};
  }
  if (!is_non_blank(panel.output_dir)) {
    refuse(panel, tr("split.select_output"));
    return {};
  }
  if (!is_non_blank(panel.prefix)) {
    refuse(panel, tr("split.enter_prefix"));
    return {};
  }
  auto mode = split_run_mode(panel);
  if (auto* why = std::get_if<std::string>(&mode)) {
    refuse(panel, std::move(*why));
    return {};
  }
  start_run(panel.run);
  panel.run_output_dir = path_text(typed_path(panel.output_dir));
  return progress_stream_task(
      panel.run, bind_job(&pdf_core::run_split, split_options(panel, std::get<SplitMode>(std::move(mode)))),
      [](pdf_core::ProgressEvent event) { return SplitMessage{pm::Progress{std::move(event)}}; },
      [](pdf_core::Outcome<std::uint64_t> outcome) {
        return SplitMessage{pm::Finished<std::uint64_t>{std::move(outcome)}};
      });
}

void finished(SplitPanel& panel, pdf_core::Outcome<std::uint64_t> outcome) {
  if (auto* error = std::get_if<std::string>(&outcome)) {
    end_run_with_error(panel.run, std::move(*error));
    return;
  }
  end_run_with_result(panel.run, tr("split.done", {{"count", std::get<std::uint64_t>(outcome)},
                                                   {"output_dir", panel.run_output_dir}}));
}

template <class T>
Task handle(SplitPanel& panel, T& message) {
  if (apply_common_message(panel, message)) return {};
  if constexpr (std::is_same_v<T, sm::BrowseInput>) {
    return pick_pdf_file_task<SplitMessage>(
        [](PickedPath path) { return SplitMessage{sm::InputPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, sm::InputPicked>) {
    if (message.path) return split_load_input(panel, std::move(*message.path));
  } else if constexpr (std::is_same_v<T, im::FileDropped>) {
    panel.drop_hover = false;
    if (is_pdf_path(message.path)) return split_load_input(panel, std::move(message.path));
  } else if constexpr (std::is_same_v<T, sm::InputEdited>) {
    panel.prompt.close();
    return edit_input(panel.input, std::move(message.text), panel.passwords, loaded_message());
  } else if constexpr (std::is_same_v<T, im::ClearInput>) {
    clear_input(panel.input);
    panel.drop_hover = false;
    panel.prompt.close();
  } else if constexpr (std::is_same_v<T, im::ClearSettings>) {
    return confirm_clear_settings_task<SplitMessage>(
        Tab::Split, [](bool yes) { return SplitMessage{im::ClearSettingsConfirmed{yes}}; });
  } else if constexpr (std::is_same_v<T, im::ClearSettingsConfirmed>) {
    if (message.confirmed) reset(panel);
  } else if constexpr (std::is_same_v<T, sm::SplitModeSelected>) {
    select_kind(panel, message.kind);
  } else if constexpr (std::is_same_v<T, sm::SplitAfterSelected>) {
    if (split_mode_kind(panel.split_mode) == SplitKind::SplitAfter)
      panel.split_mode = split_after_mode(message.value);
  } else if constexpr (std::is_same_v<T, sm::PageNumbersEdited>) {
    page_numbers_edited(panel, std::move(message.text));
  } else if constexpr (std::is_same_v<T, sm::EveryNEdited>) {
    every_n_edited(panel, std::move(message.text));
  } else if constexpr (std::is_same_v<T, sm::OutputDirEdited>) {
    panel.output_dir = std::move(message.text);
  } else if constexpr (std::is_same_v<T, sm::BrowseOutputDir>) {
    return pick_output_directory_task<SplitMessage>(
        [](PickedPath path) { return SplitMessage{sm::OutputDirPicked{std::move(path)}}; });
  } else if constexpr (std::is_same_v<T, sm::OutputDirPicked>) {
    if (message.path) panel.output_dir = path_text(*message.path);
  } else if constexpr (std::is_same_v<T, sm::PrefixEdited>) {
    panel.prefix = std::move(message.text);
  } else if constexpr (std::is_same_v<T, sm::DiscardBookmarksToggled>) {
    panel.discard_bookmarks = message.discard;
  } else if constexpr (std::is_same_v<T, sm::ToggleSplitSettings>) {
    panel.show_split_settings = !panel.show_split_settings;
  } else if constexpr (std::is_same_v<T, sm::ToggleOutputSettings>) {
    panel.show_output_settings = !panel.show_output_settings;
  } else if constexpr (std::is_same_v<T, sm::ToggleFileNameSettings>) {
    panel.show_file_name_settings = !panel.show_file_name_settings;
  } else if constexpr (std::is_same_v<T, pm::Run>) {
    return run(panel);
  } else if constexpr (std::is_same_v<T, pm::Finished<std::uint64_t>>) {
    finished(panel, std::move(message.outcome));
  } else if constexpr (std::is_same_v<T, sm::OpenPasswordPrompt>) {
    panel.prompt.open(SplitFile::Input);
  } else if constexpr (std::is_same_v<T, im::SubmitPassword>) {
    return submit_password(panel);
  } else if constexpr (std::is_same_v<T, sm::DocumentLoaded>) {
    document_loaded(panel, std::move(message.load));
  }
  return {};
}

}  // namespace

Task split_update(SplitPanel& panel, SplitMessage message) {
  return std::visit([&](auto& alternative) { return handle(panel, alternative); }, message);
}

Task split_load_input(SplitPanel& panel, std::filesystem::path path) {
  panel.prompt.close();
  return load_input(panel.input, std::move(path), panel.passwords, loaded_message());
}

std::variant<SplitMode, std::string> split_run_mode(const SplitPanel& panel) {
  switch (split_mode_kind(panel.split_mode)) {
    case SplitKind::EveryN: {
      const std::optional<std::uint32_t> n = read_count(panel.every_n);
      if (!n) return tr("split.enter_valid_pages");
      if (*n == 0) return tr("split.page_count_positive");
      return SplitMode::after_every_n_pages(*n);
    }
    case SplitKind::PageNumbers: {
      auto points = pdf_core::parse_split_points(panel.page_numbers);
      if (!points) return points.error().message();
      if (points->empty()) return tr("split.enter_page_numbers");
      return SplitMode::page_numbers(std::move(*points));
    }
    case SplitKind::SplitAfter: break;
  }
  return panel.split_mode;
}

pdf_core::SplitOptions split_options(const SplitPanel& panel, SplitMode mode) {
  pdf_core::SplitOptions options;
  options.input = typed_path(panel.input.path);
  options.output_dir = typed_path(panel.output_dir);
  options.prefix = panel.prefix;
  options.split_after = std::move(mode);
  options.passwords = panel.passwords;
  options.cancel = panel.run.cancel;
  options.overwrite = panel.overwrite;
  options.discard_bookmarks = panel.discard_bookmarks;
  options.compression = panel.compression;
  options.version = panel.pdf_version;
  return options;
}

bool split_can_run(const SplitPanel& panel) { return is_non_blank(panel.output_dir) && !operation_busy(panel.run); }

}  // namespace vintrelsheaf
