/*
 * Turns each message of the Split page into a change of its panel and, for a run, a task. Messages
 * go through page_update, which is handed the page's own handler, the run and its done text. The
 * typed texts and the split rule are kept side by side: edits refresh the rule only while its kind
 * is chosen, and a run reads the texts again instead of relying on the rule's fallbacks.
 */
#include "panels/split/update.hpp"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/single_input/count_text.hpp"
#include "panels/typed_path.hpp"
#include "pdf_core/page_ranges.hpp"
#include "widgets/file_loader.hpp"

namespace vintrelsheaf {
namespace {

namespace spm = split_message;
using pdf_core::SplitMode;
using Task = toolkit::Task<SplitMessage>;

// Every n pages as the rule keeps it while its kind is chosen: at least 1.
SplitMode every_n_mode(const std::string& every_n) {
  // A field with no readable count, or with 0, still gives a rule of 1 page so that the radio
  // choice can hold; split_run_mode refuses both.
  return SplitMode::after_every_n_pages(std::max<std::uint32_t>(read_count(every_n).value_or(1), 1));
}

void select_kind(SplitPanel& panel, SplitKind kind) {
  switch (kind) {
    // Choosing this kind again keeps an even or odd rule, while coming from another kind gives
    // every page.
    case SplitKind::SplitAfter: panel.split_mode = split_after_mode(split_after_of(panel.split_mode)); break;
    case SplitKind::PageNumbers: {
      auto points = pdf_core::parse_split_points(panel.page_numbers);
      // An unreadable list becomes an empty one, because the kind must change even then: the view
      // takes the selected radio from the rule.
      panel.split_mode = SplitMode::page_numbers(points ? std::move(*points) : std::vector<std::uint32_t>{});
      break;
    }
    case SplitKind::EveryN: panel.split_mode = every_n_mode(panel.every_n); break;
  }
}

void page_numbers_edited(SplitPanel& panel, std::string text) {
  panel.page_numbers = std::move(text);
  // The text is kept whatever the kind, but storing points under another kind would switch the
  // radio choice.
  if (split_mode_kind(panel.split_mode) != SplitKind::PageNumbers) return;
  // While a half-typed list does not parse, the rule keeps its last readable points.
  if (auto points = pdf_core::parse_split_points(panel.page_numbers))
    panel.split_mode = SplitMode::page_numbers(std::move(*points));
}

void every_n_edited(SplitPanel& panel, std::string text) {
  panel.every_n = std::move(text);
  if (split_mode_kind(panel.split_mode) == SplitKind::EveryN) panel.split_mode = every_n_mode(panel.every_n);
}

// An input that was read, or failed to be, gives a blank output folder that follows the documents
// its folder.
void document_loaded(SplitPanel& panel, InputLoad load) {
  // Copied first, since the load is moved away before the output folder needs its path.
  const std::filesystem::path path = load.path;
  const LoadApplied applied = single_input::file_loaded<SplitPage>(panel, SplitFile::Input, std::move(load));
  if (applied.effect == LoadEffect::Loaded || applied.effect == LoadEffect::Failed) output_dir_follows(panel, path);
}

std::string split_done_text(const SplitPanel& panel, std::uint64_t count) {
  return tr("split.done", {{"count", count}, {"output_dir", panel.latest_run.output}});
}

Task run(SplitPanel& panel) {
  // Filled by the refusal check and read by the start step, so it holds a value only once that
  // check has let the run through.
  std::optional<SplitMode> mode;
  const auto refusal = [&]() -> std::optional<std::string> {
    if (auto why = first_refusal({{panel.input.lock == pdf_core::LockState::Locked, "common.enter_passwords"},
                                  {!is_non_blank(panel.input.path), "split.select_file"},
                                  {!is_non_blank(panel.output_dir), "split.select_output"},
                                  {!is_non_blank(panel.prefix), "split.enter_prefix"}}))
      return why;
    // Read only after the field checks pass, so a missing input is reported before a bad page
    // list.
    auto rule = split_run_mode(panel);
    if (auto* why = std::get_if<std::string>(&rule)) return std::move(*why);
    mode = std::get<SplitMode>(std::move(rule));
    return std::nullopt;
  };
  return start_if_allowed<SplitMessage>(panel.run, refusal, [&] {
    // The folder is copied so that the done text names the one this run used, even if the field is
    // edited meanwhile.
    panel.latest_run = {.output = panel.output_dir};
    return run_stream<SplitMessage>(panel.run,
                                    bind_job(&pdf_core::run_split, split_options(panel, std::move(*mode))));
  });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(SplitPanel& panel, T& message) -> Task {
  if constexpr (std::is_same_v<T, spm::SplitModeSelected>) {
    select_kind(panel, message.kind);
  } else if constexpr (std::is_same_v<T, spm::SplitAfterSelected>) {
    // The list can be used under the other kinds too, where a pick must not replace their rule.
    if (split_mode_kind(panel.split_mode) == SplitKind::SplitAfter)
      panel.split_mode = split_after_mode(message.value);
  } else if constexpr (std::is_same_v<T, spm::PageNumbersEdited>) {
    page_numbers_edited(panel, std::move(message.text));
  } else if constexpr (std::is_same_v<T, spm::EveryNEdited>) {
    every_n_edited(panel, std::move(message.text));
  } else if constexpr (std::is_same_v<T, spm::ToggleSplitSettings>) {
    panel.show_split_settings = !panel.show_split_settings;
  } else if constexpr (std::is_same_v<T, spm::DocumentLoaded>) {
    document_loaded(panel, std::move(message.load));
  } else {
    static_assert(no_handler_for<T>, "a Split message that nothing handles");
  }
  return {};
};

}  // namespace

Task split_update(SplitPanel& panel, SplitMessage message) {
  return page_update<SplitPage>(panel, std::move(message), own, run, split_done_text);
}

std::variant<SplitMode, std::string> split_run_mode(const SplitPanel& panel) {
  switch (split_mode_kind(panel.split_mode)) {
    case SplitKind::EveryN: {
      // The kept rule would hide a bad count: for 0 it holds 1, whereas the text tells 0 and
      // unreadable input apart.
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
  // This kind has no text field, so the kept rule is already exact.
  return panel.split_mode;
}

pdf_core::SplitOptions split_options(const SplitPanel& panel, SplitMode mode) {
  pdf_core::SplitOptions options;
  options.input = path_as_typed(panel.input.path);
  options.output_dir = path_as_typed(panel.output_dir);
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

}  // namespace vintrelsheaf
