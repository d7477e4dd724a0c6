/*
 * Applies Merge messages to the panel and starts the merge. merge_update gives page_update the
 * callables own, run and merge_done_text, which cover the page's options, the start and the
 * closing line. Starting a run records its destination and row count in latest_run, so the closing
 * line does not depend on later edits.
 */
#include "panels/merge/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translation/translations.hpp"
#include "panels/page_update.hpp"
#include "panels/typed_path.hpp"

namespace vintrelsheaf {
namespace {

namespace mm = merge_message;
using Task = toolkit::Task<MergeMessage>;

Task run(MergePanel& panel) {
  const auto refusal = [&] {
    return file_table_panel::table_refusal<MergeTable>(panel, panel.destination, "merge.select_destination");
  };
  return start_if_allowed<MergeMessage>(panel.run, refusal, [&] {
    // Recorded in the start callable, so a refused run leaves the previous record alone. With 3
    // rows at the start, merge_done_text reports 3 files even if a row has been removed since.
    panel.latest_run = {panel.destination, panel.list.rows.size()};
    // merge_options copies the cancel token, so it is called at this point and not before the
    // check.
    return run_stream<MergeMessage>(panel.run, bind_job(&pdf_core::run_merge, merge_options(panel)));
  });
}

// The page's own messages (page_update has given the others to their shared pieces).
constexpr auto own = []<class T>(MergePanel& panel, T& message) -> Task {
  // The option messages carry the new value and are simply assigned, so handling one twice changes
  // nothing more. ToggleMergeSettings carries no value and flips the flag each time.
  if constexpr (std::is_same_v<T, mm::AddBlankOddToggled>) {
    panel.add_blank_odd = message.checked;
  } else if constexpr (std::is_same_v<T, mm::AddFooterToggled>) {
    panel.add_footer = message.checked;
  } else if constexpr (std::is_same_v<T, mm::PagesNormalizationSelected>) {
    panel.pages_normalization = message.value;
  } else if constexpr (std::is_same_v<T, mm::AcroFormsSelected>) {
    panel.acroforms = message.value;
  } else if constexpr (std::is_same_v<T, mm::BookmarksSelected>) {
    panel.bookmarks = message.value;
  } else if constexpr (std::is_same_v<T, mm::TocSelected>) {
    panel.toc = message.value;
  } else if constexpr (std::is_same_v<T, mm::ToggleMergeSettings>) {
    panel.show_merge_settings = !panel.show_merge_settings;
  } else {
    // Stops the build when an alternative of MergeMessage reaches this dispatcher without a branch
    // of its own.
    static_assert(no_handler_for<T>, "a Merge message that nothing handles");
  }
  return {};
};

}  // namespace

Task merge_update(MergePanel& panel, MergeMessage message) {
  return page_update<MergeTable>(panel, std::move(message), own, run, merge_done_text);
}

pdf_core::MergeOptions merge_options(const MergePanel& panel) {
  pdf_core::MergeOptions options;
  options.inputs = panel.list.rows;
  // Not trimmed, unlike the Insert page's output path: spaces at either end stay part of the name.
  options.output = path_as_typed(panel.destination);
  options.passwords = panel.passwords;
  options.add_blank_odd = panel.add_blank_odd;
  options.add_footer = panel.add_footer;
  options.overwrite = panel.overwrite;
  options.pages_normalization = panel.pages_normalization;
  options.toc = panel.toc;
  options.compression = panel.compression;
  options.acroforms = panel.acroforms;
  options.bookmarks = panel.bookmarks;
  options.version = panel.pdf_version;
  options.cancel = panel.run.cancel;
  return options;
}

std::string merge_done_text(const MergePanel& panel, std::uint32_t pages) {
  return tr("merge.done", {{"file_count", panel.latest_run.files},
                           {"page_count", pages},
                           {"output_name", destination_name(panel.latest_run.output)}});
}

}  // namespace vintrelsheaf
