#include "panels/merge/update.hpp"

#include <type_traits>
#include <utility>

#include "main/translations.hpp"
#include "panels/file_table_panel/update.hpp"
#include "panels/output_update.hpp"
#include "panels/run_steps.hpp"
#include "panels/typed_path.hpp"
#include "widgets/passwords.hpp"
#include "widgets/progress_stream.hpp"

namespace vintrelsheaf {
namespace {

namespace mm = merge_message;
using Task = toolkit::Task<MergeMessage>;

Task run(MergePanel& panel) {
  if (!file_table_panel::run_allowed<MergeTable>(panel, panel.destination, "merge.select_destination")) return {};
  start_run(panel.run);
  return run_stream<MergeMessage>(panel.run, bind_job(&pdf_core::run_merge, merge_options(panel)));
}

// The page's own messages; the file-table group, the output sections and the run have handled
// theirs before.
template <class T>
Task own(MergePanel& panel, T& message) {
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
  }
  return {};
}

}  // namespace

Task merge_update(MergePanel& panel, MergeMessage message) {
  if (auto task = file_table_panel::update<MergeTable>(panel, message)) return std::move(*task);
  if (auto task = output_update(panel, Tab::Merge, message)) return std::move(*task);
  const auto done = [&](std::uint32_t pages) { return merge_done_text(panel, pages); };
  if (auto task = run_update<std::uint32_t>(
          panel.run, message, [&] { return run(panel); }, done))
    return std::move(*task);
  return std::visit([&](auto& own_message) { return own(panel, own_message); }, message);
}

pdf_core::MergeOptions merge_options(const MergePanel& panel) {
  pdf_core::MergeOptions options;
  options.inputs = panel.list.rows;
  options.output = typed_path(panel.destination);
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
  return tr("merge.done", {{"file_count", panel.list.rows.size()},
                           {"page_count", pages},
                           {"output_name", destination_name(panel.destination)}});
}

bool merge_can_run(const MergePanel& panel) {
  return is_non_blank(panel.destination) && !operation_busy(panel.run) && !panel.loading;
}

}  // namespace vintrelsheaf
